// A batch ended by signals in a folder whose file system makes no unnamed
// files (no O_TMPFILE), so that every page in flight is a hidden named file:
// a FUSE mount of bindfs, made by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeJpeg;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::RunProgramAndSignal;

const fs::path kConverter = MOSAIKU_CONVERTER;

// More pages in flight at once than any fixed table of names holds. The
// batch has far more photos than that: on a loaded machine of two cores the
// first pages of a batch of twenty were sometimes done before the seventeenth
// was open, so the signal never came.
constexpr int kPhotos = 32;
// The signal comes once this many hidden pages exist side by side.
constexpr int kHiddenPagesInFlight = 17;

using mosaiku::testing_support::ReadAll;
using mosaiku::testing_support::SortedLines;

// The program's full path from PATH; empty where it is not installed.
fs::path Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

bool MakesUnnamedFiles(const fs::path& folder) {
  const int file = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (file < 0) {
    return false;
  }
  ::close(file);
  return true;
}

std::vector<std::string> HiddenNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) {
      names.push_back(name);
    }
  }
  return names;
}

// `store` seen through a bindfs mount at `mount`. Why it could not be made is
// the skip's reason.
class BindMount {
 public:
  BindMount(const fs::path& store, const fs::path& mount) : mount_(mount) {
    const fs::path bindfs = Installed("bindfs");
    unmounter_ = Installed("fusermount3");
    if (bindfs.empty() || unmounter_.empty()) {
      failure_ = "bindfs and fusermount3 are not installed (scripts/install-deps.sh test)";
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      failure_ = "/dev/fuse cannot be opened here";
      return;
    }
    // A file removed while still open goes at once, not under a .fuse_hidden
    // name until its last close: what is left is what the converter left.
    const ProgramRun run =
        RunProgram(bindfs, {"-o", "hard_remove", store.string(), mount.string()}, store);
    if (run.status != 0) {
      failure_ = "bindfs could not mount: " + run.err;
      return;
    }
    mounted_ = true;
    if (MakesUnnamedFiles(mount)) {
      failure_ = "this bindfs makes unnamed files (O_TMPFILE), so no page has a hidden name";
    }
  }
  ~BindMount() {
    if (mounted_) {
      RunProgram(unmounter_, {"-u", mount_.string()}, "/");
    }
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;

  // Empty once the mount is there and names every new file.
  const std::string& Failure() const { return failure_; }

 private:
  fs::path mount_;
  fs::path unmounter_;
  bool mounted_ = false;
  std::string failure_;
};

struct Interruption {
  std::string name;
  std::vector<int> signals;
  std::chrono::milliseconds apart{0};
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
  *out << interruption.name;
}

// The photos, each with an old page, in a store that the test mounts.
class WithoutTmpfile : public testing::Test {
 protected:
  void Prepare(const std::string& name) {
    folder_ = fs::temp_directory_path() /
              ("mosaiku-notmpfile-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder_);
    fs::create_directories(store_ = folder_ / "store");
    fs::create_directories(mount_ = folder_ / "mount");
    // Small photos, but pages of 9 MB each at cell size 1: the batch is still
    // writing all of them when the signal comes, even on a loaded machine or
    // in the sanitizer build (pages of 2 MB could be done before 17 were open).
    photo_ = folder_ / "photo.jpg";
    const std::vector<std::uint8_t> jpeg = MakeJpeg({.name = "small", .width = 600, .height = 400});
    std::ofstream(photo_, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    for (int at = 0; at < kPhotos; ++at) {
      const std::string name = "photo" + std::to_string(at);
      fs::copy_file(photo_, store_ / (name + ".jpg"));
      std::ofstream(store_ / (name + ".html"), std::ios::binary) << "the old page of " << name;
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  fs::path store_;
  fs::path mount_;
  fs::path photo_;
};

class InterruptedWithoutTmpfile : public WithoutTmpfile,
                                  public testing::WithParamInterface<Interruption> {
 protected:
  void SetUp() override { Prepare(GetParam().name); }
};

class FileSizeLimitWithoutTmpfile : public WithoutTmpfile {
 protected:
  void SetUp() override { Prepare("filesize"); }
};

// Whatever number of pages is in flight and however many signals come, the
// folder keeps only whole pages: each is its old self or the new page. A
// crash signal (sent here, as a library's fault would raise it) ends the
// converter the same way.
TEST_P(InterruptedWithoutTmpfile, LeavesNoHiddenPageAndTheOldPagesWhole) {
#ifdef MOSAIKU_SANITIZE
  for (const int signal : GetParam().signals) {
    if (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE) {
      GTEST_SKIP() << "AddressSanitizer handles SIGSEGV, SIGBUS and SIGFPE itself";
    }
  }
#endif
  const BindMount mount(store_, mount_);
  if (!mount.Failure().empty()) {
    GTEST_SKIP() << "No folder without O_TMPFILE to write in: " << mount.Failure();
  }
  std::vector<std::string> arguments = {"-q", "-c", "1", "-j", std::to_string(kPhotos), "-d", "."};
  for (int at = 0; at < kPhotos; ++at) {
    arguments.push_back("photo" + std::to_string(at) + ".jpg");
  }
  std::size_t mostInFlight = 0;

  const ProgramRun run = RunProgramAndSignal(
      kConverter, arguments, mount_, GetParam().signals, GetParam().apart, [&](pid_t) {
        mostInFlight = std::max(mostInFlight, HiddenNamesIn(store_).size());
        return mostInFlight >= kHiddenPagesInFlight;
      });

  ASSERT_GE(mostInFlight, kHiddenPagesInFlight)
      << "the batch ended before its pages were in flight";
  // Signals that come together may end it by either.
  EXPECT_NE(std::find(GetParam().signals.begin(), GetParam().signals.end(), run.endedBySignal),
            GetParam().signals.end())
      << "ended by signal " << run.endedBySignal << ", status " << run.status << ": " << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(HiddenNamesIn(store_), std::vector<std::string>{});
  const ProgramRun whole = RunProgram(kConverter, {"-c", "1", "-o", "-", photo_.string()}, folder_);
  for (int at = 0; at < kPhotos; ++at) {
    const std::string name = "photo" + std::to_string(at);
    const std::string page = ReadAll(store_ / (name + ".html"));
    EXPECT_TRUE(page == "the old page of " + name || page == whole.out)
        << name << ".html is neither its old page nor the whole new one";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedWithoutTmpfile,
    testing::Values(Interruption{"Hangup", {SIGHUP}},
                    Interruption{"CtrlCTwice", {SIGINT, SIGINT}, std::chrono::milliseconds(10)},
                    Interruption{"TerminateThenCtrlC", {SIGTERM, SIGINT}},
                    Interruption{"SegmentationFault", {SIGSEGV}},
                    Interruption{"BusError", {SIGBUS}}, Interruption{"Abort", {SIGABRT}},
                    Interruption{"ArithmeticFault", {SIGFPE}},
                    Interruption{"IllegalInstruction", {SIGILL}}),
    [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// Pages beyond the file-size limit (ulimit -f): each write that passes it
// fails and is reported, and its hidden page goes, where SIGXFSZ would end
// the batch with every hidden page in flight left behind. The pages written
// before stay as they were.
TEST_F(FileSizeLimitWithoutTmpfile, LeavesNoHiddenPageAndReportsEachWrite) {
  const BindMount mount(store_, mount_);
  if (!mount.Failure().empty()) {
    GTEST_SKIP() << "No folder without O_TMPFILE to write in: " << mount.Failure();
  }
  std::vector<std::string> arguments = {"-q", "-c", "1", "-j", "4", "-d", "."};
  for (int at = 0; at < kPhotos; ++at) {
    arguments.push_back("photo" + std::to_string(at) + ".jpg");
  }

  const ProgramRun run =
      testing_support::RunProgramWithFileSizeLimit(kConverter, arguments, mount_, 1'000'000);

  EXPECT_EQ(run.endedBySignal, 0) << run.err;
  EXPECT_EQ(run.status, 1);
  std::string reasons;
  for (int at = 0; at < kPhotos; ++at) {
    const std::string name = "photo" + std::to_string(at);
    reasons += "mosaiku-convert: " + name + ".jpg: Cannot write file \"" +
               (mount_ / "." / (name + ".html")).string() + "\". File too large.\n";
    EXPECT_EQ(ReadAll(store_ / (name + ".html")), "the old page of " + name);
  }
  EXPECT_EQ(SortedLines(run.err), SortedLines(reasons));
  EXPECT_EQ(HiddenNamesIn(store_), std::vector<std::string>{});
}

}  // namespace
}  // namespace mosaiku
