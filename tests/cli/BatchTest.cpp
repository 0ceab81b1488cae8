// Many photos in one run: the pages land in a folder, each as a single run
// writes it, and one bad photo stops nothing but itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "mosaiku/cli/BatchConversion.h"
#include "mosaiku/cli/BatchReport.h"
#include "mosaiku/cli/JobList.h"
#include "mosaiku/cli/JobPool.h"
#include "mosaiku/cli/MemoryBudget.h"

namespace mosaiku::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::RunProgramAndSignal;
using testing_support::RunProgramWithin;

const fs::path kConverter = MOSAIKU_CONVERTER;

using mosaiku::testing_support::ReadAll;
using mosaiku::testing_support::SortedLines;
using mosaiku::testing_support::WriteFile;

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Batch : public testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a slash: one folder, not two.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    folder_ =
        fs::temp_directory_path() / ("mosaiku-batch-" + std::to_string(::getpid()) + "-" + test);
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "album");
    WriteFile(folder_ / "album/beach.jpg", MakeJpeg({.name = "beach", .width = 61, .height = 43}));
    WriteFile(folder_ / "album/hills.jpg", MakeJpeg({.name = "hills",
                                                     .width = 45,
                                                     .height = 70,
                                                     .lumaH = 1,
                                                     .lumaV = 1,
                                                     .progressive = true}));
    WriteFile(folder_ / "album/grey.jpg", MakeJpeg({.name = "grey",
                                                    .width = 23,
                                                    .height = 17,
                                                    .stored = JpegFixture::Stored::Grey,
                                                    .lumaH = 1,
                                                    .lumaV = 1}));
    WriteFile(folder_ / "album/map.png", MakePng({.name = "map", .width = 31, .height = 19}).bytes);
    std::ofstream(folder_ / "album/notes.jpg") << "Not a picture.\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Run(const std::vector<std::string>& arguments) {
    return RunProgram(kConverter, arguments, folder_);
  }

  fs::path folder_;
};

TEST_F(Batch, WritesEveryGoodPhotoAsASingleRunAndNamesTheBadOne) {
  const ProgramRun batch =
      Run({"-c", "3", "-s", "1", "-j", "2", "-d", "out/pages", "album/beach.jpg", "album/notes.jpg",
           "album/hills.jpg", "album/grey.jpg", "album/map.png"});

  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err, "mosaiku-convert: album/notes.jpg: JPEG error #53.\n")
      << "no progress line when stderr is not a terminal";
  EXPECT_EQ(batch.out, "");
  EXPECT_EQ(FilesIn(folder_ / "out/pages"),
            (std::vector<std::string>{"beach.html", "grey.html", "hills.html", "map.html"}))
      << "no page for the bad photo, and no temporary file left";
  for (const std::string name : {"beach", "hills", "grey"}) {
    SCOPED_TRACE(name);
    const ProgramRun single = Run({"-c", "3", "-s", "1", "-o", "-", "album/" + name + ".jpg"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(ReadAll(folder_ / "out/pages" / (name + ".html")), single.out);
  }
}

// A HEIF file whose boxes crashed every program that read them is decoded
// in a process of its own: the batch loses that photo only.
TEST_F(Batch, HeifFileThatCrashedItsReaderStopsNothingButItself) {
  const std::vector<std::uint8_t> grid =
      testing_support::MakeHeifGrid({.rows = 2, .columns = 2, .width = 128, .height = 128});
  WriteFile(folder_ / "album/tiles.heic", grid);
  WriteFile(folder_ / "album/hostile.heic", testing_support::WithOneByteNalInConfiguration(grid));
  WriteFile(folder_ / "album/wide.jpg", MakeJpeg({.name = "wide", .width = 90, .height = 30}));
  WriteFile(folder_ / "album/tall.png", MakePng({.name = "tall", .width = 20, .height = 80}).bytes);

  const ProgramRun batch = Run(
      {"-q", "-j", "4", "-d", "pages", "album/beach.jpg", "album/hills.jpg", "album/hostile.heic",
       "album/grey.jpg", "album/map.png", "album/tiles.heic", "album/wide.jpg", "album/tall.png"});

  EXPECT_EQ(batch.status, 1);
  EXPECT_TRUE(batch.err.starts_with("mosaiku-convert: album/hostile.heic: HEIF error: "))
      << batch.err;
  EXPECT_EQ(std::count(batch.err.begin(), batch.err.end(), '\n'), 1) << batch.err;
  EXPECT_EQ(FilesIn(folder_ / "pages"),
            (std::vector<std::string>{"beach.html", "grey.html", "hills.html", "map.html",
                                      "tall.html", "tiles.html", "wide.html"}));
}

TEST_F(Batch, AllWrittenExitsWithZeroAndAnExistingFolderIsUsed) {
  fs::create_directory(folder_ / "pages");

  const ProgramRun batch =
      Run({"--output-dir=pages", "-q", "album/beach.jpg", "album/map.png", "album/grey.jpg"});

  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.err, "");
  EXPECT_EQ(FilesIn(folder_ / "pages"),
            (std::vector<std::string>{"beach.html", "grey.html", "map.html"}));
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::string err;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class BatchRefused : public Batch, public testing::WithParamInterface<RefusedCase> {};

// Refused before anything is written: not even the folder is made.
TEST_P(BatchRefused, BeforeWritingAnything) {
  std::string expected = GetParam().err;
  if (const auto at = expected.find("{folder}"); at != std::string::npos) {
    expected.replace(at, 8, folder_.string());
  }

  const ProgramRun run = Run(GetParam().arguments);

  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.err, expected);
  EXPECT_FALSE(fs::exists(folder_ / "pages"));
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
  EXPECT_FALSE(fs::exists(folder_ / "x.html"));
}

const std::string kTryHelp = "Try 'mosaiku-convert --help' for more information.\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchRefused,
    testing::Values(
        RefusedCase{"TwoInputsForOnePageName",
                    {"-d", "pages", "album/beach.jpg", "album/map.png", "album/beach.png"},
                    2,
                    "mosaiku-convert: \"album/beach.jpg\" and \"album/beach.png\" would both be "
                    "written to \"pages/beach.html\"\n" +
                        kTryHelp},
        RefusedCase{"SameNameInTwoFolders",
                    {"-d", "pages", "album/grey.jpg", "grey.jpg"},
                    2,
                    "mosaiku-convert: \"album/grey.jpg\" and \"grey.jpg\" would both be written "
                    "to \"pages/grey.html\"\n" +
                        kTryHelp},
        RefusedCase{"OutputWithSeveralInputs",
                    {"-o", "x.html", "album/beach.jpg", "album/grey.jpg"},
                    2,
                    "mosaiku-convert: --output names the page of one input only; use "
                    "--output-dir for 2 inputs.\n" +
                        kTryHelp},
        RefusedCase{"FolderThatIsAFile",
                    {"-d", "album/notes.jpg/pages", "album/beach.jpg"},
                    1,
                    "mosaiku-convert: Cannot create folder \"{folder}/album/notes.jpg/pages\". "
                    "Not a directory.\n"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// A budget that holds the large photo alone but not beside the others: it
// waits for them, then is written; one beyond the whole budget fails alone.
TEST_F(Batch, PhotoBeyondItsShareWaitsAndOneBeyondTheBudgetFails) {
  WriteFile(folder_ / "album/wide.jpg", MakeJpeg({.name = "wide", .width = 600, .height = 400}));
  WriteFile(folder_ / "album/huge.jpg", MakeJpeg({.name = "huge", .width = 1200, .height = 900}));
  ConvertRequest request;
  request.outputDir = (folder_ / "pages").string();
  request.jobs = 4;
  request.quiet = true;  // only the failure, not the large-page notices
  std::vector<PhotoJob> jobs;
  for (const std::string name : {"beach", "wide", "hills", "huge", "grey"}) {
    jobs.push_back({(folder_ / "album" / (name + ".jpg")).string(),
                    (folder_ / "pages" / (name + ".html")).string(), ""});
  }
  constexpr std::size_t kBudget = 2'000'000;  // shares of 500 kB; wide needs 720 kB, huge 3.2 MB

  std::ostringstream errors;
  EXPECT_EQ(ConvertBatch(request, jobs, errors, false, kBudget), 1);

  EXPECT_EQ(errors.str(), "mosaiku-convert: " + jobs[3].input +
                              ": Not enough memory for a picture of 1200 x 900 pixels.\n");
  EXPECT_EQ(FilesIn(folder_ / "pages"),
            (std::vector<std::string>{"beach.html", "grey.html", "hills.html", "wide.html"}));
}

// More photos at once than the address space has thread stacks for (each
// reserves megabytes): the batch runs on the threads it gets, and every photo
// is written or refused with the memory message, never an abort. How many
// threads start, and so which photos are refused, depends on the machine.
TEST_F(Batch, MoreJobsThanThreadsUnderAnAddressSpaceLimit) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                  "cannot run under an address-space limit";
#endif
  WriteFile(folder_ / "album/photo.jpg", MakeJpeg({.name = "photo", .width = 800, .height = 600}));
  std::vector<std::string> arguments = {"-q", "-j", "16", "-d", "pages"};
  std::vector<std::string> names;
  for (int copy = 0; copy < 16; ++copy) {
    names.push_back("photo" + std::to_string(copy));
    fs::copy_file(folder_ / "album/photo.jpg", folder_ / "album" / (names.back() + ".jpg"));
    arguments.push_back("album/" + names.back() + ".jpg");
  }
  constexpr std::size_t kAddressSpace = 70'000 * 1024;  // one photo alone needs about 20 MB

  const ProgramRun run = RunProgramWithin(kConverter, arguments, folder_, kAddressSpace);

  ASSERT_EQ(run.endedBySignal, 0) << run.err;
  std::vector<std::string> refusals;
  for (const std::string& name : names) {
    if (!fs::exists(folder_ / "pages" / (name + ".html"))) {
      refusals.push_back("mosaiku-convert: album/" + name +
                         ".jpg: Not enough memory for a picture of 800 x 600 pixels.");
    }
  }
  std::sort(refusals.begin(), refusals.end());
  EXPECT_EQ(SortedLines(run.err), refusals)
      << "a refusal for every photo without a page, and nothing else";
  EXPECT_EQ(run.status, refusals.empty() ? 0 : 1);
}

// Two photos whose files are read whole: under the limit one file fits
// beside the rest of a run, not two. The second read is refused as a picture
// is, and the photo waits until the first is done.
TEST_F(Batch, FileTooLargeBesideAnotherWaitsForIt) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                  "cannot run under an address-space limit";
#endif
  for (const std::string name : {"first", "second"}) {
    const fs::path photo = folder_ / "album" / (name + ".jpg");
    WriteFile(photo, MakeJpeg({.name = name, .width = 100, .height = 80}));
    fs::resize_file(photo, 48'000'000);  // zeros after the picture's end, which no decoder reads
  }
  // Measured: one such photo converts in 70,000 kB; 80,000 to 100,000 refused
  // the second file when both were read at once.
  constexpr std::size_t kAddressSpace = 90'000 * 1024;

  const ProgramRun run = RunProgramWithin(
      kConverter, {"-q", "-j", "2", "-d", "pages", "album/first.jpg", "album/second.jpg"}, folder_,
      kAddressSpace);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FilesIn(folder_ / "pages"), (std::vector<std::string>{"first.html", "second.html"}));
}

class BatchInterrupted : public Batch, public testing::WithParamInterface<int> {};

// Stopped as soon as the first page is being written: the run ends by the
// signal, and the folder holds only whole pages, no partial or temporary one.
TEST_P(BatchInterrupted, LeavesOnlyWholePages) {
  WriteFile(folder_ / "album/large.jpg", MakeJpeg({.name = "large", .width = 500, .height = 400}));
  std::vector<std::string> arguments = {"-q", "-j", "2", "-d", "pages"};
  for (int copy = 0; copy < 16; ++copy) {
    const std::string name = "copy" + std::to_string(copy) + ".jpg";
    fs::copy_file(folder_ / "album/large.jpg", folder_ / "album" / name);
    arguments.push_back("album/" + name);
  }
  const fs::path pages = folder_ / "pages";

  const ProgramRun run =
      RunProgramAndSignal(kConverter, arguments, folder_, GetParam(), [&](pid_t) {
        std::error_code noFolderYet;
        return fs::directory_iterator(pages, noFolderYet) != fs::directory_iterator();
      });

  EXPECT_EQ(run.endedBySignal, GetParam()) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string whole = Run({"-o", "-", "album/large.jpg"}).out;
  const std::vector<std::string> left = FilesIn(pages);
  EXPECT_LT(left.size(), 16u) << "the run went on to the end";
  for (const std::string& name : left) {
    EXPECT_TRUE(name.starts_with("copy") && name.ends_with(".html")) << name;
    EXPECT_TRUE(ReadAll(pages / name) == whole) << name << " is not a whole page";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchInterrupted, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT ? "CtrlC" : "Terminate");
                         });

TEST(PageName, IsTheInputsNameWithoutItsExtension) {
  EXPECT_EQ(PageNameOf("holiday.jpg"), "holiday.html");
  EXPECT_EQ(PageNameOf("trip/2026/IMG_1.JPEG"), "IMG_1.html");
  EXPECT_EQ(PageNameOf("archive.tar.jpg"), "archive.tar.html");
  EXPECT_EQ(PageNameOf("no-extension"), "no-extension.html");
  EXPECT_EQ(PageNameOf("照片 \"one\".webp"), "照片 \"one\".html");
}

TEST(BatchReport, OneProgressLineWipedBeforeEveryMessage) {
  std::ostringstream terminal;
  {
    BatchReport report(terminal, 3, true);
    report.Written();
    report.Failed("b.jpg", "JPEG error #53");
    report.Written();
  }
  EXPECT_EQ(terminal.str(),
            "\r0/3 photos\r1/3 photos"
            "\r          \rmosaiku-convert: b.jpg: JPEG error #53.\n"
            "\r2/3 photos, 1 failed\r3/3 photos, 1 failed"
            "\r                    \r");
}

// The system gives `threads` threads, then refuses as it does when their
// stacks no longer fit the address space.
ThreadStarter GivingOnly(int threads) {
  return [threads, given = 0](std::function<void()> work) mutable {
    if (given == threads) {
      throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
    }
    ++given;
    return std::jthread(std::move(work));
  };
}

TEST(JobPool, RunsEveryJobOnTheThreadsTheSystemGives) {
  for (const int given : {0, 2}) {
    SCOPED_TRACE(given);
    constexpr std::size_t kJobs = 40;
    std::vector<std::atomic<int>> runs(kJobs);
    std::mutex mutex;
    std::set<std::thread::id> threads;

    RunJobs(
        kJobs, 8,
        [&](std::size_t at) {
          ++runs[at];
          std::lock_guard lock(mutex);
          threads.insert(std::this_thread::get_id());
        },
        GivingOnly(given));

    for (std::size_t at = 0; at < kJobs; ++at) {
      EXPECT_EQ(runs[at], 1) << "job " << at;
    }
    EXPECT_LE(threads.size(), static_cast<std::size_t>(given) + 1);
  }
}

// A photo asking for the whole budget waits for the shares held, and a share
// asked for after it waits for it. The pauses only give the other threads the
// time to go wrong; a slow machine makes the test weaker, never red.
TEST(MemoryBudget, WholeWaitsForTheSharesAndLaterSharesWaitForTheWhole) {
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
  MemoryBudget budget(1000, 2);
  std::optional<MemoryBudget::Grant> first(budget.TakeShare());
  EXPECT_EQ(first->Bytes(), 500u);
  std::atomic<bool> wholeTaken = false;
  std::atomic<bool> releaseWhole = false;
  std::atomic<bool> shareTaken = false;

  std::jthread wholeAsker([&] {
    const MemoryBudget::Grant whole = budget.TakeWhole();
    EXPECT_EQ(whole.Bytes(), 1000u);
    wholeTaken = true;
    while (!releaseWhole) {
      std::this_thread::yield();
    }
  });
  pause();
  EXPECT_FALSE(wholeTaken) << "taken while a share was held";
  std::jthread shareAsker([&] {
    const MemoryBudget::Grant share = budget.TakeShare();
    shareTaken = true;
  });
  pause();
  EXPECT_FALSE(shareTaken) << "a share went before the photo waiting for the whole";

  first.reset();
  while (!wholeTaken) {
    std::this_thread::yield();
  }
  pause();
  EXPECT_FALSE(shareTaken) << "a share was given while the whole was held";
  releaseWhole = true;
  shareAsker.join();
  EXPECT_TRUE(shareTaken);
}

}  // namespace
}  // namespace mosaiku::cli
