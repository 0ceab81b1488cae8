// Reading a photo on Windows: a file another program is writing is not read,
// and a name Windows keeps for a device, or would cut, is refused in words.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own holding one good JPEG, and puts the process's working
// directory back afterwards.
class FileReadingWindows : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Tests within one process can share the name, since TearDown removes the folder between them.
    folder_ =
        fs::temp_directory_path() / ("mosaiku-reading-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder_);
    photo_ = folder_ / "photo.jpg";
    testing_support::WriteFile(photo_, testing_support::MakeJpeg({.name = "photo"}));
    previous_ = fs::current_path();
  }
  void TearDown() override {
    // Windows does not remove a directory that is a process's working directory, so the test has
    // to leave the folder before it is deleted.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Turns the outcome into text that can be compared: "read" when ReadWholeFile returns, else the
  // message of its Error. An exception of another type passes through and fails the test.
  static std::string Refusal(const fs::path& path) {
    try {
      ReadWholeFile(path);
    } catch (const Error& error) {
      return error.what();
    }
    return "read";
  }

  fs::path folder_;
  fs::path photo_;
  fs::path previous_;
};

TEST_F(FileReadingWindows, AFileOpenForWritingElsewhereIsNotRead) {
  // Both share modes let others read, so the writer itself does not keep a reader out. The refusal
  // has to come from the reading side not accepting a writer.
  for (const DWORD othersShare : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                                  DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    const HANDLE writer = CreateFileW(photo_.c_str(), GENERIC_WRITE, othersShare, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The attempt is made while the writer's handle is open, and the handle is closed before the
    // comparison.
    const std::string refusal = Refusal(photo_);
    CloseHandle(writer);
    EXPECT_EQ(refusal, "Cannot open file \"" + photo_.string() + "\". Another program is using it");
  }
  // Another reader is no writer.
  const HANDLE reader = CreateFileW(photo_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Refusal(photo_), "read");
  CloseHandle(reader);
}

TEST_F(FileReadingWindows, ANameWindowsReservesIsRefusedInPlainWords) {
  fs::current_path(folder_);
  // The name below is relative, but the message is expected to give the full path, so the folder
  // is read back as the system spells it.
  const std::string here = fs::current_path().string();
  EXPECT_EQ(Refusal("CON.jpg"), "Cannot open file \"" + here +
                                    "\\CON.jpg\". The name CON is reserved by Windows for a "
                                    "device");
  // The reserved name is the part before the first dot, in either case: "aux.png.jpg" is refused
  // as AUX.
  EXPECT_EQ(Refusal(folder_ / "aux.png.jpg"),
            "Cannot open file \"" + (folder_ / "aux.png.jpg").string() +
                "\". The name AUX is reserved by Windows for a device");
  // Windows would read photo.jpg for it.
  EXPECT_EQ(Refusal(folder_ / "photo.jpg."),
            "Cannot open file \"" + (folder_ / "photo.jpg.").string() +
                "\". Windows does not allow a name that ends in a dot or a space");
}

}  // namespace
}  // namespace mosaiku
