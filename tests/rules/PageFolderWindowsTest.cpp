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

// A folder nobody may create a file in, root included: the kernel's /sys as
// wine's Z: drive shows it. Empty where there is none (not under wine).
fs::path FolderTakingNoNewFile() {
  const fs::path folder(L"Z:\\sys");
  const fs::path probe = folder / ("mosaiku-probe-" + std::to_string(GetCurrentProcessId()));
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return {};
  }
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? folder : fs::path();
}

// Unpacked onto a folder that takes no new file (a read-only share, a
// protected folder), the copy writes into the documents folder.
TEST_F(PageFolderOnWindows, AFolderThatTakesNoNewPageSendsItToTheDocumentsFolder) {
  const fs::path refusing = FolderTakingNoNewFile();
  if (refusing.empty()) {
    GTEST_SKIP() << "no folder here refuses a new file";
  }
  EXPECT_FALSE(IsInstalledProgramFolder(refusing));
  EXPECT_EQ(ChoosePageFolder(refusing, documents_), documents_);
  EXPECT_TRUE(fs::is_directory(documents_));
  // Without a documents folder the copy stays, and its write says why.
  EXPECT_EQ(ChoosePageFolder(refusing, fs::path()), refusing);
}

// A folder that is gone is no refusal: the write names the fault.
TEST_F(PageFolderOnWindows, AVanishedFolderIsLeftToTheWrite) {
  EXPECT_EQ(ChoosePageFolder(program_ / "gone", documents_), program_ / "gone");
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
