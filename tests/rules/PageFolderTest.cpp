// Where the window's page goes: beside the program while it may be written
// there, in the documents folder when that folder refuses it for lack of
// permission or when the program is an installed copy, and beside the program
// for every other fault, which the write then reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "TestFiles.h"
#include "UnprivilegedTestRow.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::rules {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;
constexpr fs::perms kOpenFolder = fs::perms::owner_all;

// A folder of its own for each test, removed with everything in it.
class PageFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("mosaiku-pagefolder-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_, ignored)) {
      fs::permissions(entry.path(), kOpenFolder, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }

  // The file at `relative` with a few bytes in it, its folders made.
  fs::path FileAt(const fs::path& relative, fs::perms permissions) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    testing_support::WriteFile(path, "an older page");
    fs::permissions(path, permissions);
    return path;
  }

  fs::path root_;
};

enum class ProgramFolder { Writable, ReadOnly, Vanished, AFile };
enum class PageThere { None, Writable, ReadOnly };

struct ChoiceCase {
  const char* name;
  ProgramFolder programFolder;
  PageThere pageThere;
  bool documentsKnown;
  bool toDocuments;
};

class PageFolderChoice : public PageFolderTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(PageFolderChoice, GoesToTheDocumentsFolderOnlyWherePermissionIsRefused) {
  const ChoiceCase& c = GetParam();
  if (testing_support::PermissionsStopNothing()) {
    testing_support::RunThisTestUnprivileged();
    return;
  }
  const fs::path program = root_ / "bin";
  const fs::path documents = root_ / "home" / "Documents";
  if (c.programFolder == ProgramFolder::AFile) {
    FileAt("bin", fs::perms::owner_read | fs::perms::owner_write);
  } else if (c.programFolder != ProgramFolder::Vanished) {
    fs::create_directories(program);
  }
  if (c.pageThere != PageThere::None) {
    FileAt("bin/Photo.html", c.pageThere == PageThere::Writable
                                 ? fs::perms::owner_read | fs::perms::owner_write
                                 : fs::perms::owner_read);
  }
  if (c.programFolder == ProgramFolder::ReadOnly) {
    fs::permissions(program, kReadOnlyFolder);
  }

  const fs::path chosen = ChoosePageFolder(program, c.documentsKnown ? documents : fs::path());

  EXPECT_EQ(chosen, c.toDocuments ? documents : program);
  EXPECT_EQ(fs::exists(documents), c.toDocuments);  // made only when it is used
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PageFolderChoice,
    testing::Values(
        ChoiceCase{"WritableProgramFolder", ProgramFolder::Writable, PageThere::None, true, false},
        ChoiceCase{"ReadOnlyProgramFolder", ProgramFolder::ReadOnly, PageThere::None, true, true},
        ChoiceCase{"WritablePageInAReadOnlyProgramFolder", ProgramFolder::ReadOnly,
                   PageThere::Writable, true, false},
        ChoiceCase{"ReadOnlyPageInAWritableProgramFolder", ProgramFolder::Writable,
                   PageThere::ReadOnly, true, true},
        ChoiceCase{"VanishedProgramFolder", ProgramFolder::Vanished, PageThere::None, true, false},
        ChoiceCase{"ProgramFolderThatIsAFile", ProgramFolder::AFile, PageThere::None, true, false},
        ChoiceCase{"ReadOnlyProgramFolderNoDocumentsFolder", ProgramFolder::ReadOnly,
                   PageThere::None, false, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// An installed copy (a "bin" whose sibling "share" holds the desktop entry,
// under any prefix) writes into the documents folder even where it could
// write beside itself, as root can; a build folder's copy stays put.
struct InstalledCase {
  const char* name;
  const char* programFolder;
  const char* desktopEntry;  // empty: none
  bool installed;
};

class InstalledCopy : public PageFolderTest, public testing::WithParamInterface<InstalledCase> {};

TEST_P(InstalledCopy, WritesIntoTheDocumentsFolder) {
  const InstalledCase& c = GetParam();
  const fs::path program = root_ / c.programFolder;
  const fs::path documents = root_ / "home" / "Documents";
  fs::create_directories(program);
  if (*c.desktopEntry != '\0') {
    FileAt(c.desktopEntry, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(IsInstalledProgramFolder(program), c.installed);
  EXPECT_EQ(ChoosePageFolder(program, documents), c.installed ? documents : program);
  EXPECT_EQ(fs::exists(documents), c.installed);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, InstalledCopy,
    testing::Values(InstalledCase{"PackageLayout", "usr/bin",
                                  "usr/share/applications/mosaiku.desktop", true},
                    InstalledCase{"AnyPrefix", "opt/my tools/bin",
                                  "opt/my tools/share/applications/mosaiku.desktop", true},
                    InstalledCase{"BuildFoldersBin", "build/bin", "", false},
                    InstalledCase{"EntryElsewhere", "usr/bin",
                                  "usr/local/share/applications/mosaiku.desktop", false},
                    InstalledCase{"NotABinFolder", "usr/games",
                                  "usr/share/applications/mosaiku.desktop", false},
                    InstalledCase{"EntryThatIsAFolder", "usr/bin",
                                  "usr/share/applications/mosaiku.desktop/x", false}),
    [](const testing::TestParamInfo<InstalledCase>& info) { return info.param.name; });

// A folder named with a trailing separator is the same folder.
TEST_F(PageFolderTest, InstalledFolderNamedWithATrailingSeparator) {
  FileAt("usr/share/applications/mosaiku.desktop", fs::perms::owner_read);
  fs::create_directories(root_ / "usr" / "bin");
  EXPECT_TRUE(IsInstalledProgramFolder((root_ / "usr" / "bin").string() + "/"));
}

// A documents folder that cannot be made is an error with the system's reason.
TEST_F(PageFolderTest, DocumentsFolderThatCannotBeMadeSaysWhy) {
  if (testing_support::PermissionsStopNothing()) {
    testing_support::RunThisTestUnprivileged();
    return;
  }
  FileAt("usr/share/applications/mosaiku.desktop", fs::perms::owner_read);
  const fs::path program = root_ / "usr" / "bin";
  fs::create_directories(program);
  const fs::path home = root_ / "home";
  fs::create_directories(home);
  fs::permissions(home, kReadOnlyFolder);
  const fs::path documents = home / "Documents";
  std::string error;
  try {
    ChoosePageFolder(program, documents);
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Cannot create folder \"" + documents.string() + "\". Permission denied");
}

TEST_F(PageFolderTest, InstalledCopyWithoutADocumentsFolderSaysSo) {
  FileAt("usr/share/applications/mosaiku.desktop", fs::perms::owner_read);
  fs::create_directories(root_ / "usr" / "bin");
  try {
    ChoosePageFolder(root_ / "usr" / "bin", fs::path());
    FAIL() << "an installed copy has nowhere to write";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot find a documents folder for the page");
  }
}

TEST(PagePathInTest, IsThePageInTheFolder) {
  EXPECT_EQ(PagePathIn("/home/安/照片 1"), fs::path("/home/安/照片 1/Photo.html"));
}

}  // namespace
}  // namespace mosaiku::rules
