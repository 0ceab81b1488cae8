/*
 * Maps mosaiku.exe into this process as data and looks up the resources it must carry. SetUp opens
 * the file before each test and TearDown closes it. The checks go through Resource, which turns a
 * name and type into a view of the raw bytes, empty when there is no such resource.
 */
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>

#include <string_view>

#include "mosaiku/core/ExecutablePath.h"

namespace {

// What Explorer and the loader read from mosaiku.exe, which the build puts
// beside this test program.
class ProgramResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = LoadLibraryExW((mosaiku::ExecutableFolder() / "mosaiku.exe").c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program_, nullptr);
  }
  void TearDown() override { FreeLibrary(program_); }

  // The view points into the mapped file and copies nothing, so it must not be used after TearDown
  // frees the module.
  std::string_view Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = FindResourceW(program_, name, type);
    if (found == nullptr) {
      return {};
    }
    return {static_cast<const char*>(LockResource(LoadResource(program_, found))),
            SizeofResource(program_, found)};
  }

  HMODULE program_ = nullptr;
};

TEST_F(ProgramResourcesTest, TheProgramCarriesItsIconVersionStylesAndStartUpPicture) {
  EXPECT_FALSE(Resource(MAKEINTRESOURCEW(1), RT_GROUP_ICON).empty());
  EXPECT_FALSE(Resource(MAKEINTRESOURCEW(1), RT_VERSION).empty());
  EXPECT_NE(Resource(MAKEINTRESOURCEW(1), RT_MANIFEST).find("Microsoft.Windows.Common-Controls"),
            std::string_view::npos);
  const std::string_view picture = Resource(L"STARTUP_PICTURE", RT_RCDATA);
  ASSERT_GE(picture.size(), 2u);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8");
}

}  // namespace
