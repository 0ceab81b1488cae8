// The built mosaiku-convert, run as a script would run it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "JpegFixtures.h"
#include "ProgramRun.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::MakeJpeg;
using testing_support::PermissionsStopNothing;
using testing_support::ProgramRun;
using testing_support::RunAs;
using testing_support::RunProgram;
using testing_support::WithDeclaredSize;
using testing_support::WithRepeatedLastScan;
using testing_support::WithTwelveBitSamples;

const fs::path kConverter = MOSAIKU_CONVERTER;
const std::string kTryHelp = "Try 'mosaiku-convert --help' for more information.\n";

std::string ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// What the window writes for the same file and settings.
std::string PageFromTheCoreWriter(const fs::path& jpeg, const TableSettings& settings) {
  std::ostringstream page;
  WriteHtmlTable(LoadJpegFile(jpeg, 24), settings, page);
  return page.str();
}

const std::string kAwkwardName = "照片 \"one\" 2.jpg";

// A working folder with a colour photo, a greyscale one, a text file named
// .jpg, an empty file, and inputs that are not files or are hostile ones.
class ConverterProgram : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("mosaiku-convert-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(folder_ / "photo.jpg", MakeJpeg({.name = "photo", .width = 39, .height = 41}));
    WriteFile(folder_ / "grey.jpg", MakeJpeg({.name = "grey",
                                              .width = 23,
                                              .height = 17,
                                              .stored = JpegFixture::Stored::Grey,
                                              .lumaH = 1,
                                              .lumaV = 1}));
    WriteFile(folder_ / "notes.jpg", std::string("Not a picture.\n"));
    WriteFile(folder_ / "empty.jpg", std::string());
    WriteFile(folder_ / "twelve.jpg", WithTwelveBitSamples(MakeJpeg({.name = "twelve"})));
    WriteFile(folder_ / kAwkwardName, MakeJpeg({.name = "awkward", .width = 17, .height = 9}));
    fs::create_directory(folder_ / "folder.jpg");
    ::mkfifo((folder_ / "pipe.jpg").c_str(), 0600);
    WriteFile(folder_ / "scans.jpg",
              WithRepeatedLastScan(MakeJpeg({.name = "scans", .progressive = true}), 5000));
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Run(const std::vector<std::string>& arguments, const fs::path& stdoutPath = {}) {
    return RunProgram(kConverter, arguments, folder_, stdoutPath);
  }

  fs::path folder_;
};

struct PageCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string input;
  TableSettings settings;
  std::string page;  // the file it lands in, or "-" for standard output
};

void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.name;
}

class ConverterWritesThePage : public ConverterProgram,
                               public testing::WithParamInterface<PageCase> {};

TEST_P(ConverterWritesThePage, ByteForByteAsTheCoreWriter) {
  const PageCase& c = GetParam();

  const ProgramRun run = Run(c.arguments);

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "") << "no progress line when stderr is not a terminal";
  const std::string expected = PageFromTheCoreWriter(folder_ / c.input, c.settings);
  if (c.page == "-") {
    EXPECT_EQ(run.out, expected);
  } else {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadAll(folder_ / c.page), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConverterWritesThePage,
    testing::Values(
        PageCase{
            "DefaultsToPhotoHtmlInTheWorkingFolder", {"photo.jpg"}, "photo.jpg", {}, "Photo.html"},
        PageCase{"AllSettings",
                 {"-c", "10", "-s", "2", "-p", "3", "-o", "page.html", "photo.jpg"},
                 "photo.jpg",
                 {.CellSize = 10, .Spacing = 2, .Padding = 3},
                 "page.html"},
        PageCase{"LargestValues",
                 {"--cell-size=50", "--spacing=10", "--padding=10", "-q", "photo.jpg"},
                 "photo.jpg",
                 {.CellSize = 50, .Spacing = 10, .Padding = 10},
                 "Photo.html"},
        PageCase{"ToStandardOutput",
                 {"-c", "3", "-o", "-", "photo.jpg"},
                 "photo.jpg",
                 {.CellSize = 3},
                 "-"},
        PageCase{"PathWithSpacesQuotesAndNonAscii",
                 {"-o", "页 \"x\" .html", kAwkwardName},
                 kAwkwardName,
                 {},
                 "页 \"x\" .html"},
        PageCase{"GreyscalePhoto",
                 {"--cell-size", "4", "--output", "grey.html", "grey.jpg"},
                 "grey.jpg",
                 {.CellSize = 4},
                 "grey.html"}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

struct FailureCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::string err;  // "{folder}" stands for the working folder's full path
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class ConverterFails : public ConverterProgram, public testing::WithParamInterface<FailureCase> {};

TEST_P(ConverterFails, WithItsStatusAndMessage) {
  const FailureCase& c = GetParam();
  std::string expected = c.err;
  if (const auto at = expected.find("{folder}"); at != std::string::npos) {
    expected.replace(at, 8, folder_.string());
  }

  const ProgramRun run = Run(c.arguments);

  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConverterFails,
    testing::Values(
        FailureCase{"NoArguments", {}, 2, "mosaiku-convert: no input file given.\n" + kTryHelp},
        FailureCase{"CellSizeOutOfRange",
                    {"-c", "51", "photo.jpg"},
                    2,
                    "mosaiku-convert: --cell-size must be between 1 and 50.\n" + kTryHelp},
        FailureCase{"PaddingOutOfRange",
                    {"--padding=11", "photo.jpg"},
                    2,
                    "mosaiku-convert: --padding must be between 0 and 10.\n" + kTryHelp},
        // The error box's rule: no full stop after a closing quote.
        FailureCase{"SpacingNotANumber",
                    {"-s", "wide", "photo.jpg"},
                    2,
                    "mosaiku-convert: --spacing must be a number between 0 and 10, not \"wide\"\n" +
                        kTryHelp},
        FailureCase{"UnknownOption",
                    {"--colour", "photo.jpg"},
                    2,
                    "mosaiku-convert: unknown option \"--colour\"\n" + kTryHelp},
        FailureCase{
            "SecondInput",
            {"photo.jpg", "grey.jpg"},
            2,
            "mosaiku-convert: one input file only, but \"grey.jpg\" is a second one.\n" + kTryHelp},
        FailureCase{"MissingInput",
                    {"missing.jpg"},
                    1,
                    "mosaiku-convert: Cannot open file \"{folder}/missing.jpg\". No such file or "
                    "directory.\n"},
        FailureCase{"TextFileNamedJpg", {"notes.jpg"}, 1, "mosaiku-convert: JPEG error #53.\n"},
        FailureCase{"EmptyFile", {"empty.jpg"}, 1, "mosaiku-convert: JPEG error #42.\n"},
        FailureCase{"TwelveBitFile", {"twelve.jpg"}, 1, "mosaiku-convert: JPEG error #15.\n"},
        // Not files: each would block or never end if it were read.
        FailureCase{"InputIsAFolder",
                    {"folder.jpg"},
                    1,
                    "mosaiku-convert: Cannot open file \"{folder}/folder.jpg\". Is a directory.\n"},
        FailureCase{
            "InputIsAFifoWithoutWriter",
            {"pipe.jpg"},
            1,
            "mosaiku-convert: Cannot open file \"{folder}/pipe.jpg\". Not a regular file.\n"},
        FailureCase{"InputIsAnEndlessDevice",
                    {"/dev/zero"},
                    1,
                    "mosaiku-convert: Cannot open file \"/dev/zero\". Not a regular file.\n"},
        FailureCase{"ProgressiveFileOfThousandsOfScans",
                    {"scans.jpg"},
                    1,
                    "mosaiku-convert: The JPEG file holds more than 1000 scans.\n"},
        FailureCase{"OutputDeviceFull",
                    {"-o", "/dev/full", "photo.jpg"},
                    1,
                    "mosaiku-convert: Cannot write file \"/dev/full\". No space left on device.\n"},
        FailureCase{"OutputFolderMissing",
                    {"-o", "nowhere/Photo.html", "photo.jpg"},
                    1,
                    "mosaiku-convert: Cannot create file \"{folder}/nowhere/Photo.html\". No such "
                    "file or directory.\n"},
        FailureCase{"OutputFolderIsAFile",
                    {"-o", "notes.jpg/Photo.html", "photo.jpg"},
                    1,
                    "mosaiku-convert: Cannot create file \"{folder}/notes.jpg/Photo.html\". Not a "
                    "directory.\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(ConverterProgram, StandardOutputThatFillsUpFails) {
  const ProgramRun run = Run({"-o", "-", "photo.jpg"}, "/dev/full");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "mosaiku-convert: Cannot write to standard output. No space left on device.\n");
}

TEST_F(ConverterProgram, FailedLoadLeavesTheOldPageAlone) {
  WriteFile(folder_ / "Photo.html", std::string("the page of yesterday"));

  const ProgramRun run = Run({"notes.jpg"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadAll(folder_ / "Photo.html"), "the page of yesterday");
}

// Root reads any file, so there the converter runs as the unprivileged user.
TEST_F(ConverterProgram, InputWithoutReadPermissionFails) {
  fs::permissions(folder_ / "photo.jpg", fs::perms::none);

  const ProgramRun run = RunProgram(kConverter, {"photo.jpg"}, folder_, {},
                                    PermissionsStopNothing() ? RunAs::UnprivilegedUser : RunAs::Me);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Cannot open file \"" + (folder_ / "photo.jpg").string() +
                         "\". Permission denied.\n");
}

// A file of a few hundred bytes that declares the largest picture JPEG allows.
TEST_F(ConverterProgram, DeclaredSizeBeyondMemoryIsRefused) {
  constexpr std::size_t kSide = 65500;
  // With a little room, in case free memory grows between here and the run:
  // where the picture would fit, the run would write a page of 150 GB.
  if (kSide * kSide * 3 <= DecodeMemoryBudget() / 100 * 102) {
    GTEST_SKIP() << "this machine has the memory for a picture of 65500 x 65500 pixels";
  }
  WriteFile(folder_ / "huge.jpg", WithDeclaredSize(MakeJpeg({.name = "huge"}), kSide, kSide));

  const ProgramRun run = Run({"huge.jpg"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Not enough memory for a picture of 65500 x 65500 pixels.\n");
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

// The converter decodes row by row as it writes, the window all at once: a
// file cut anywhere must end the same way in both, in the same error or in
// the same page.
TEST_F(ConverterProgram, FileCutAtEveryTenthEndsAsAWholeLoadEnds) {
  const std::vector<std::uint8_t> whole = MakeJpeg({.name = "cut"});
  for (int tenth = 0; tenth <= 10; ++tenth) {
    SCOPED_TRACE("cut at tenth " + std::to_string(tenth));
    const fs::path input = folder_ / "cut.jpg";
    const fs::path page = folder_ / "cut.html";
    fs::remove(page);
    WriteFile(input,
              std::vector<std::uint8_t>(
                  whole.begin(), whole.begin() + static_cast<long>(whole.size() * tenth / 10)));

    const ProgramRun run = Run({"-c", "3", "-o", "cut.html", "cut.jpg"});

    try {
      const Picture loaded = LoadJpegFile(input, 24);
      std::ostringstream expected;
      WriteHtmlTable(loaded, {.CellSize = 3}, expected);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadAll(page), expected.str());
    } catch (const Error& error) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "mosaiku-convert: " + WithFullStop(error.what()) + "\n");
      EXPECT_FALSE(fs::exists(page));
    }
  }
}

// A file size limit stands in for a disk that fills up part-way through the
// page; the limit and the ignored SIGXFSZ pass on to the converter.
TEST_F(ConverterProgram, WriteFailingPartWayKeepsThePreviousPage) {
  WriteFile(folder_ / "big.jpg", MakeJpeg({.name = "big", .width = 400, .height = 300}));
  WriteFile(folder_ / "Photo.html", std::string("the page of yesterday"));
  const auto filesBefore = std::distance(fs::directory_iterator(folder_), {});

  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  rlimit limit = oldLimit;
  limit.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
  const ProgramRun run = Run({"big.jpg"});
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Cannot write file \"" + (folder_ / "Photo.html").string() +
                         "\". File too large.\n");
  EXPECT_EQ(ReadAll(folder_ / "Photo.html"), "the page of yesterday");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), filesBefore)
      << "no temporary file is left behind";
}

TEST_F(ConverterProgram, HelpAndVersionGoToStandardOutput) {
  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: mosaiku-convert [options] INPUT.jpg\n")) << help.out;
  for (const char* option : {"--cell-size", "--spacing", "--padding", "--output", "--quiet"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");

  const ProgramRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "mosaiku-convert " MOSAIKU_PROJECT_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace mosaiku
