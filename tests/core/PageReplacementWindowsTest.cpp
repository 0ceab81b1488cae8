// On Windows a page is written under a hidden name beside it, opened by its
// wide name, and moved over the old page only once it is whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "ConsoleInterruption.h"
#include "TestFiles.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/OutputFile.h"
#include "mosaiku/core/PathText.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::WriteFile;

std::set<fs::path> NamesIn(const fs::path& folder) {
  std::set<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename());
  }
  return names;
}

// Where a death test's child finds the folder of the test that started it.
constexpr char kFolderVariable[] = "MOSAIKU_REPLACEMENT_FOLDER";

class PageReplacementOnWindows : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* parents = std::getenv(kFolderVariable); parents && *parents) {
      folder_ = parents;
      return;
    }
    folder_ = fs::temp_directory_path() /
              ("mosaiku-replacement-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(folder_);
  }

  fs::path folder_;
  fs::path page_;
};

// A name in three scripts, as the converter passes it on from a UTF-16 command line.
TEST_F(PageReplacementOnWindows, OldPageStaysWholeUntilTheNewOneIsCommitted) {
  page_ = folder_ / PathOfText("照片 ü Ωμέγα.html");
  WriteFile(page_, "old page");
  {
    OutputFile file(page_);
    file.Write("new ");
    EXPECT_EQ(ReadAll(page_), "old page");
    EXPECT_EQ(NamesIn(folder_).size(), 2u) << "a hidden file beside the page";
    file.Write("page");
    file.Commit();
  }
  EXPECT_EQ(ReadAll(page_), "new page");
  EXPECT_EQ(NamesIn(folder_), std::set<fs::path>{page_.filename()});
  EXPECT_EQ(GetFileAttributesW(page_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u)
      << "the page is not hidden as the file it was written in";
}

TEST_F(PageReplacementOnWindows, WritingFileIsHiddenAndGoneWhenAbandoned) {
  page_ = folder_ / PathOfText("Фото.html");
  WriteFile(page_, "old page");
  {
    OutputFile file(page_);
    file.Write("half a page");
    for (const fs::path& name : NamesIn(folder_)) {
      if (name != page_.filename()) {
        EXPECT_NE(GetFileAttributesW((folder_ / name).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
      }
    }
  }
  EXPECT_EQ(ReadAll(page_), "old page");
  EXPECT_EQ(NamesIn(folder_), std::set<fs::path>{page_.filename()});
}

// Ctrl+C, or the console closed, while the page is written: once the process
// has ended, the old page is whole and nothing else is left.
TEST_F(PageReplacementOnWindows, ConsoleInterruptionLeavesNoHiddenFile) {
  page_ = folder_ / PathOfText("Фото.html");
  WriteFile(page_, "old page");
  _putenv_s(kFolderVariable, folder_.string().c_str());
  EXPECT_EXIT(
      {
        OutputFile file(page_);
        file.Write("half a page");
        if (NamesIn(folder_).size() == 2) {
          RemoveNamesOnConsoleEvent(CTRL_C_EVENT);
          ExitProcess(3);  // as the system's handler ends it
        }
        ExitProcess(4);  // no hidden file to remove
      },
      testing::ExitedWithCode(3), "");
  _putenv_s(kFolderVariable, "");
  EXPECT_EQ(ReadAll(page_), "old page");
  EXPECT_EQ(NamesIn(folder_), std::set<fs::path>{page_.filename()});
}

TEST_F(PageReplacementOnWindows, NewPageWithAWideName) {
  page_ = folder_ / PathOfText("新しい.html");
  {
    OutputFile file(page_);
    file.Write("<table>");
    file.Commit();
  }
  EXPECT_EQ(ReadAll(page_), "<table>");
  EXPECT_EQ(NamesIn(folder_), std::set<fs::path>{page_.filename()});
}

// A folder, and a page in a missing folder, are refused with the reasons truncation gives.
TEST_F(PageReplacementOnWindows, RefusesWhatTruncationRefuses) {
  fs::create_directories(folder_ / "folder.html");
  for (const auto& [page, reason] : {std::pair{folder_ / "folder.html", EISDIR},
                                     {folder_ / "no such folder" / "Photo.html", ENOENT}}) {
    try {
      OutputFile file(page);
      ADD_FAILURE() << page << " was opened as a page";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot create file \"" + page.string() + "\". " + SystemMessage(reason));
    }
  }
}

}  // namespace
}  // namespace mosaiku
