// Where the window's page goes on Windows: an installed copy (its uninstaller
// beside it) writes into the documents folder; the unpacked zip beside itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/PathText.h"
#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::rules {
namespace {

namespace fs = std::filesystem;

class PageFolderOnWindows : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() / ("mosaiku-pagefolder-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(root_);
    program_ = root_ / PathOfText("照片 ü & 50%") / "mosaiku";
    documents_ = root_ / "Documents";
    fs::create_directories(program_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path program_;
  fs::path documents_;
};

TEST_F(PageFolderOnWindows, UnpackedCopyWritesBesideItself) {
  testing_support::WriteFile(program_ / "mosaiku.exe", "program");
  EXPECT_FALSE(IsInstalledProgramFolder(program_));
  EXPECT_EQ(ChoosePageFolder(program_, documents_), program_);
  EXPECT_FALSE(fs::exists(documents_));
}

TEST_F(PageFolderOnWindows, InstalledCopyWritesIntoTheDocumentsFolder) {
  testing_support::WriteFile(program_ / "Uninstall.exe", "uninstaller");
  EXPECT_TRUE(IsInstalledProgramFolder(program_));
  EXPECT_EQ(ChoosePageFolder(program_, documents_), documents_);
  EXPECT_TRUE(fs::is_directory(documents_));
}

// A folder of that name is no uninstaller.
TEST_F(PageFolderOnWindows, FolderNamedLikeTheUninstallerIsNoInstall) {
  fs::create_directories(program_ / "Uninstall.exe");
  EXPECT_FALSE(IsInstalledProgramFolder(program_));
}

TEST_F(PageFolderOnWindows, InstalledCopyWithoutADocumentsFolderSaysSo) {
  testing_support::WriteFile(program_ / "Uninstall.exe", "uninstaller");
  try {
    ChoosePageFolder(program_, fs::path());
    FAIL() << "an installed copy has nowhere to write";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot find a documents folder for the page");
  }
}

TEST(PagePathInTest, IsThePageInTheFolder) {
  EXPECT_EQ(PagePathIn(fs::path(L"C:\\Users\\安\\Documents")),
            fs::path(L"C:\\Users\\安\\Documents\\Photo.html"));
}

}  // namespace
}  // namespace mosaiku::rules
