// A page is replaced as truncating it would replace it: refused where
// truncation is refused, written in place where a rename would lose something,
// and always keeping the file's owner, group and mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "ProgramRun.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "UnprivilegedTestRow.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::DistinctRgbPicture;

// Where a root run hands its prepared folder to the unprivileged rerun.
constexpr char kPreparedFolderVariable[] = "MOSAIKU_PREPARED_PAGE_FOLDER";
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

using mosaiku::testing_support::ReadAll;

// lstat describes the name itself, so a symbolic link put in the page's place would not pass for
// the file behind it. On failure the caller gets a zeroed status and the test goes on, marked as
// failed.
struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Who writes the page: the unprivileged user where the suite runs as root (so
// that permissions apply), otherwise the user running the suite.
enum class Writer { Unprivileged, Root };

// Gives a fixture to the unprivileged user where root prepares it for them.
void GiveToWriter(const fs::path& path) {
  // Without root the files already belong to the user who writes, and a chown to someone else
  // would be refused.
  if (testing_support::PermissionsStopNothing()) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNogroup), 0) << path;
  }
}

// The order matters: the text is written and the file closed while it is still writable, then the
// owner changes, and the mode comes last, as a read-only mode set first would stop a plain user's
// write.
void WriteOldPage(const fs::path& page, fs::perms mode) {
  std::ofstream(page) << "an older and much longer page that must not survive in any part";
  GiveToWriter(page);
  fs::permissions(page, mode);
}

constexpr auto kReadWrite =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// One starting situation and what the write must do there. prepare builds it; refusal,
// writtenInPlace and refusedForPermission are the answers the test compares, and an empty refusal
// means that the write succeeds.
struct ReplaceCase {
  std::string name{};
  Writer writer = Writer::Unprivileged;
  bool preparedByRoot = false;  // the fixture belongs to someone else than the writer
  std::function<void(const fs::path& folder, const fs::path& page)> prepare{};
  std::string refusal{};        // the system's reason when the write is refused
  bool writtenInPlace = false;  // the page is still the same file afterwards
  bool refusedForPermission = false;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<ReplaceCase> ReplaceCases() {
  return {
      {.name = "NewPageInWritableFolder",
       .prepare = [](const fs::path& folder, const fs::path&) { GiveToWriter(folder); }},
      {.name = "WritablePageIsReplacedWhole",
       .prepare =
           [](const fs::path& folder, const fs::path& page) {
             GiveToWriter(folder);
             WriteOldPage(page, kReadWrite);
           }},
      {.name = "ReadOnlyPageIsRefused",
       .prepare =
           [](const fs::path& folder, const fs::path& page) {
             GiveToWriter(folder);
             // The folder is writable, so a rename could replace this page; it is refused all the
             // same, because truncating needs write permission on the page itself.
             WriteOldPage(page,
                          fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
           },
       .refusal = "Permission denied",
       .refusedForPermission = true},
      {.name = "NewPageInReadOnlyFolderIsRefused",
       .prepare =
           [](const fs::path& folder, const fs::path&) {
             GiveToWriter(folder);
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
           },
       .refusal = "Permission denied",
       .refusedForPermission = true},
      {.name = "WritablePageInReadOnlyFolderIsWrittenInPlace",
       .prepare =
           [](const fs::path& folder, const fs::path& page) {
             GiveToWriter(folder);
             WriteOldPage(page, kReadWrite);
             // Comes after the page is written, since no name can be added once the folder loses
             // write permission. No new file can then be made beside the page, but the page itself
             // still takes writes.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
           },
       .writtenInPlace = true},
      {.name = "PageWithAnotherHardLinkIsWrittenInPlace",
       .prepare =
           [](const fs::path& folder, const fs::path& page) {
             GiveToWriter(folder);
             WriteOldPage(page, kReadWrite);
             // A rename would give only Photo.html the new content and leave the other name with
             // the old file.
             fs::create_hard_link(page, folder / "other name.html");
           },
       .writtenInPlace = true},
      {.name = "ModeIsKept",
       .prepare =
           [](const fs::path& folder, const fs::path& page) {
             GiveToWriter(folder);
             // Group write: a new file never gets it under the usual umask.
             WriteOldPage(page, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write);
           }},
      {.name = "OwnerAndGroupAreKeptByRoot",
       .writer = Writer::Root,
       .preparedByRoot = true,
       .prepare =
           [](const fs::path&, const fs::path& page) {
             std::ofstream(page) << "a page that belongs to somebody else";
             ASSERT_EQ(::chown(page.c_str(), kNobody, kNogroup), 0);
             fs::permissions(
                 page, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
           }},
      {.name = "OwnerTheWriterCannotKeepIsKeptByWritingInPlace",
       .preparedByRoot = true,
       .prepare =
           [](const fs::path& folder, const fs::path& page) {
             GiveToWriter(folder);
             std::ofstream(page) << "a page of root's that everybody may write";
             // The writer could rename a new file over this page, its folder being writable, but
             // could not give that file to root. Write permission for others lets it write into
             // the old file instead.
             fs::permissions(page, fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::group_write |
                                       fs::perms::others_read | fs::perms::others_write);
           },
       .writtenInPlace = true},
  };
}

class PageReplacement : public testing::TestWithParam<ReplaceCase> {
 protected:
  void SetUp() override {
    // In the unprivileged rerun the folder comes ready-made from the root run, which also removes
    // it; preparedHere_ keeps both jobs away from the rerun.
    if (const char* prepared = std::getenv(kPreparedFolderVariable)) {
      folder_ = prepared;
      preparedHere_ = false;
      return;
    }
    folder_ = fs::temp_directory_path() /
              ("mosaiku-replace-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (preparedHere_) {
      std::error_code ignored;
      // Some cases take write permission from the folder, and a plain owner could then not remove
      // what is in it. The error_code overloads keep a failed clean-up from throwing.
      fs::permissions(folder_, fs::perms::owner_all, ignored);
      fs::remove_all(folder_, ignored);
    }
  }

  // Root passes every permission check: where the suite runs as root the
  // write and its checks run again as the unprivileged user, in the folder
  // prepared here.
  void RunThisRowUnprivileged() {
    ::setenv(kPreparedFolderVariable, folder_.c_str(), 1);
    // The variable has to be set before the rerun starts and cleared afterwards, or the next row's
    // SetUp would take this folder for its own.
    testing_support::RunThisTestUnprivileged();
    ::unsetenv(kPreparedFolderVariable);
  }

  fs::path folder_;
  bool preparedHere_ = true;
};

// A root run prepares the folder, starts the rerun and returns; the rerun skips the preparation
// and makes the checks. A plain user's run, and the case written by root, do both in one go.
TEST_P(PageReplacement, FollowsWhatTruncationWouldDo) {
  const ReplaceCase& c = GetParam();
  const bool root = testing_support::PermissionsStopNothing();
  const fs::path page = folder_ / "Photo.html";
  if (preparedHere_) {
    if (c.preparedByRoot && !root) {
      GTEST_SKIP() << "only root can give the page to someone else than the writer";
    }
    c.prepare(folder_, page);
    if (root && c.writer == Writer::Unprivileged) {
      RunThisRowUnprivileged();
      return;
    }
  }

  const bool existed = fs::exists(page);
  struct stat before {};
  if (existed) {
    before = StatusOf(page);
  }
  const std::string oldPage = ReadAll(page);
  std::set<std::string> names = NamesIn(folder_);
  EXPECT_EQ(RefusedForPermission(page), c.refusedForPermission);

  const Picture picture = DistinctRgbPicture(21, 13);
  std::string message;
  try {
    SaveHtmlTable(picture, {.CellSize = 2}, page);
  } catch (const Error& error) {
    message = error.what();
  }

  // A successful write may add just the page's own name; for an existing page the insert changes
  // nothing.
  if (c.refusal.empty()) {
    names.insert(page.filename().string());
  }
  EXPECT_EQ(NamesIn(folder_), names) << "no file is left beside the page";
  if (!c.refusal.empty()) {
    EXPECT_EQ(message, "Cannot create file \"" + page.string() + "\". " + c.refusal);
    EXPECT_EQ(ReadAll(page), oldPage);
    return;
  }
  ASSERT_EQ(message, "");
  std::ostringstream expected;
  WriteHtmlTable(picture, {.CellSize = 2}, expected);
  EXPECT_EQ(ReadAll(page), expected.str());
  if (!existed) {
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the new page must have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(StatusOf(page).st_mode & 07777, 0666 & ~mask) << "a new page's mode, as created";
    return;
  }
  const struct stat after = StatusOf(page);
  // Writing in place keeps the inode number; a rename brings in that of another file.
  EXPECT_EQ(after.st_ino == before.st_ino, c.writtenInPlace);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // 07777 drops the file type and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  // Both names must show the new page, which they do only while they share one file.
  if (before.st_nlink > 1) {
    EXPECT_EQ(ReadAll(folder_ / "other name.html"), expected.str());
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReplacement, testing::ValuesIn(ReplaceCases()),
                         [](const testing::TestParamInfo<ReplaceCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace mosaiku
