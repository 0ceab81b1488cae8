/*
 * Saves pages through SaveHtmlTable into a folder made for each test and checks both the file left
 * on disk and the exact text of the Error when saving fails. Failures are brought about with real
 * system conditions: a missing folder, a full device, a file size limit. The last test, outside
 * the fixture, checks where DefaultPagePath points.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestFiles.h"
#include "TestPictures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/core/HtmlTable.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::DistinctRgbPicture;
using testing_support::ReadAll;

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test programs running at the same time out of each other's
    // folders.
    folder_ =
        fs::temp_directory_path() / ("mosaiku-output-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Only Error is caught; any other exception escapes and fails the test. An action that succeeds
  // gives "(no error)", which matches none of the expected messages.
  static std::string MessageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& error) {
      return error.what();
    }
    return "(no error)";
  }

  // Counts the entries directly in the folder, whatever their kind, so a leftover temporary file
  // raises the number.
  int FilesIn(const fs::path& folder) const {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(OutputFileTest, SavesThePageAndOverwritesAnOldOne) {
  const Picture picture = DistinctRgbPicture(21, 13);
  const fs::path page = folder_ / "Photo.html";
  // The temporary stream closes at the end of this statement, so the old page is on disk before
  // the save begins.
  std::ofstream(page) << "an older and much longer page that must not survive in any part";

  SaveHtmlTable(picture, {.CellSize = 2}, page);

  std::ostringstream expected;
  WriteHtmlTable(picture, {.CellSize = 2}, expected);
  EXPECT_EQ(ReadAll(page), expected.str());
  EXPECT_EQ(FilesIn(folder_), 1) << "no temporary file is left behind";
}

TEST_F(OutputFileTest, FolderThatDoesNotExistGivesTheCreateMessage) {
  const fs::path page = folder_ / "missing" / "Photo.html";
  EXPECT_EQ(MessageOf([&] { SaveHtmlTable(DistinctRgbPicture(2, 2), {}, page); }),
            "Cannot create file \"" + page.string() + "\". No such file or directory");
}

TEST_F(OutputFileTest, FolderThatIsAFileGivesTheCreateMessage) {
  std::ofstream(folder_ / "plain") << "x";
  const fs::path page = folder_ / "plain" / "Photo.html";
  EXPECT_EQ(MessageOf([&] { SaveHtmlTable(DistinctRgbPicture(2, 2), {}, page); }),
            "Cannot create file \"" + page.string() + "\". Not a directory");
}

TEST_F(OutputFileTest, RelativePathsAreShownInFull) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder_);
  const std::string message =
      MessageOf([&] { SaveHtmlTable(DistinctRgbPicture(2, 2), {}, "missing/Photo.html"); });
  // The current folder belongs to the whole process, so it is put back before the check and before
  // TearDown removes the folder.
  fs::current_path(previous);
  EXPECT_EQ(message, "Cannot create file \"" + (folder_ / "missing/Photo.html").string() +
                         "\". No such file or directory");
}

TEST_F(OutputFileTest, FullDeviceIsAnErrorNotASuccess) {
  // Linux's /dev/full opens normally but fails writes with "no space left", so this reaches the
  // write message and not the create message.
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  EXPECT_EQ(MessageOf([&] { SaveHtmlTable(DistinctRgbPicture(50, 50), {}, "/dev/full"); }),
            "Cannot write file \"/dev/full\". No space left on device");
}

TEST_F(OutputFileTest, WriteFailingPartWayKeepsThePreviousPage) {
  const fs::path page = folder_ / "Photo.html";
  SaveHtmlTable(DistinctRgbPicture(4, 4), {}, page);
  const std::string previous = ReadAll(page);

  // A file size limit makes the disk "fill up" after 64 KB of a 4 MB page.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  rlimit limit = oldLimit;
  // Only the soft limit is lowered; the hard one stays, so the old value can be restored without
  // special rights.
  limit.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
  const std::string message =
      MessageOf([&] { SaveHtmlTable(DistinctRgbPicture(400, 300), {}, page); });
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(message, "Cannot write file \"" + page.string() + "\". File too large");
  EXPECT_EQ(ReadAll(page), previous);
  EXPECT_EQ(FilesIn(folder_), 1);
}

}  // namespace
}  // namespace mosaiku

namespace mosaiku {
namespace {

// The window's page goes beside the program itself: this test program lives
// in the build's bin folder, so the default page belongs there too.
TEST(DefaultPagePathTest, IsPhotoHtmlBesideTheRunningProgram) {
  const std::filesystem::path page = DefaultPagePath();
  EXPECT_EQ(page.filename(), "Photo.html");
  // The test program must be called core_tests for this to hold; renaming it means changing this
  // line.
  EXPECT_TRUE(std::filesystem::exists(page.parent_path() / "core_tests")) << page;
}

}  // namespace
}  // namespace mosaiku
