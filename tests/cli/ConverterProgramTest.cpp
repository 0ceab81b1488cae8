// The built mosaiku-convert, run as a script would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "GifFixtures.h"
#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::MakeAnimatedWebP;
using testing_support::MakeFlatGreyJpeg;
using testing_support::MakeHeif;
using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::MakeRgbProfile;
using testing_support::MakeWebP;
using testing_support::PermissionsStopNothing;
using testing_support::ProgramRun;
using testing_support::RgbSpace;
using testing_support::RunAs;
using testing_support::RunProgram;
using testing_support::RunProgramAndSignal;
using testing_support::RunProgramWithin;
using testing_support::WithBadCrc;
using testing_support::WithChunkBeforeHeader;
using testing_support::WithDeclaredHeifSize;
using testing_support::WithDeclaredPngSize;
using testing_support::WithDeclaredSize;
using testing_support::WithExifOrientation;
using testing_support::WithGarbledCodedData;
using testing_support::WithIccProfile;
using testing_support::WithRepeatedLastScan;
using testing_support::WithTwelveBitSamples;

// The program under test is found through a macro set by the build, so these tests exercise the
// built binary in a process of its own and compare it with the library linked into the test.
const fs::path kConverter = MOSAIKU_CONVERTER;
// Ends the error text of a refused command line, which exits with status 2. Failures on a file or
// an output exit with status 1 and do not carry this line.
const std::string kTryHelp = "Try 'mosaiku-convert --help' for more information.\n";

using mosaiku::testing_support::ReadAll;
using mosaiku::testing_support::WriteFile;

// What the window writes for the same file and settings.
std::string PageFromTheCoreWriter(const fs::path& picture, const TableSettings& settings) {
  // The page is built in memory, inside the test process. Tests compare it with the converter's
  // output byte for byte, so a difference in line ends or number formatting fails them too.
  std::ostringstream page;
  WriteHtmlTable(LoadPictureFile(picture, 24), settings, page);
  return page.str();
}

// Spaces, double quotes and non-ASCII letters in one file name. SetUp creates the file and the
// case table passes the same constant as an argument, so the two cannot drift apart.
const std::string kAwkwardName = "照片 \"one\" 2.jpg";

// A working folder with a colour photo, a greyscale one, a text file named
// .jpg, an empty file, and inputs that are not files or are hostile ones.
class ConverterProgram : public testing::Test {
 protected:
  // Builds the whole set of inputs afresh for each test. A test may therefore overwrite, relink or
  // lock any of them without disturbing another.
  void SetUp() override {
    // A parameterised test's name holds a slash: the folder is one level only,
    // so that TearDown removes all of it.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // For example "ByteForByteAsTheCoreWriter/Png" becomes "ByteForByteAsTheCoreWriter-Png".
    std::replace(test.begin(), test.end(), '/', '-');
    // The process id and the test name together keep test processes that run in parallel out of
    // each other's folders.
    folder_ =
        fs::temp_directory_path() / ("mosaiku-convert-" + std::to_string(::getpid()) + "-" + test);
    // A run that was killed never reached TearDown, and process ids come round again: leftovers
    // under this name would upset the tests that count files. Removing a folder that does not
    // exist is no error.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The sizes matter to the cases: the width of 39 is what the --columns case divides by its
    // cell size.
    WriteFile(folder_ / "photo.jpg", MakeJpeg({.name = "photo", .width = 39, .height = 41}));
    // The same photo, its values in Display P3.
    WriteFile(folder_ / "p3.jpg",
              WithIccProfile(MakeJpeg({.name = "photo", .width = 39, .height = 41}),
                             MakeRgbProfile(RgbSpace::DisplayP3)));
    // The PNG counterpart of p3.jpg: a profile other than sRGB, here inside a PNG of colour type 2
    // (RGB without alpha).
    WriteFile(folder_ / "adobe.png", MakePng({.name = "adobe",
                                              .colourType = 2,
                                              .width = 31,
                                              .height = 19,
                                              .iccProfile = MakeRgbProfile(RgbSpace::AdobeRgb)})
                                         .bytes);
    // One component instead of three, so the greyscale path of the JPEG decoder is covered as
    // well.
    WriteFile(folder_ / "grey.jpg", MakeJpeg({.name = "grey",
                                              .width = 23,
                                              .height = 17,
                                              .stored = JpegFixture::Stored::Grey,
                                              .lumaH = 1,
                                              .lumaV = 1}));
    WriteFile(folder_ / "photo.png",
              MakePng({.name = "png", .colourType = 6, .width = 31, .height = 19}).bytes);
    // Colour type 3 is a palette, with 4 bits to the pixel here: two pixels share a byte, and the
    // interlaced passes have to unpack them.
    WriteFile(folder_ / "interlaced.png", MakePng({.name = "adam7",
                                                   .colourType = 3,
                                                   .bitDepth = 4,
                                                   .interlaced = true,
                                                   .transparency = true})
                                              .bytes);
    // PNG wants its header chunk first. This file breaks that rule, and the case table still
    // expects a page from it, the same one as the core writer gives.
    WriteFile(folder_ / "chunk-first.png",
              WithChunkBeforeHeader(
                  MakePng({.name = "chunk first", .colourType = 2, .interlaced = true}).bytes));
    WriteFile(folder_ / "photo.webp", MakeWebP({.name = "webp", .alpha = true}));
    // Named .png: the content, not the name, says it is a GIF.
    WriteFile(folder_ / "animation.png",
              testing_support::MakeGif(
                  {.name = "animation",
                   .frames = {{.width = 37, .height = 29, .transparentIndex = 3, .disposal = 2},
                              {.left = 4, .top = 5, .width = 10, .height = 10, .seed = 1}}}));
    WriteFile(folder_ / "animation.webp", MakeAnimatedWebP().file);
    // A name that says JPEG over a PNG: the first bytes decide.
    WriteFile(folder_ / "png-named.jpg", MakePng({.name = "named", .colourType = 0}).bytes);
    // Orientation 6 means that a viewer turns the stored picture a quarter clockwise: stored as 39
    // x 41, it is shown as 41 x 39. The upright and the stored page therefore differ in their very
    // layout.
    WriteFile(folder_ / "turned.jpg",
              WithExifOrientation(MakeJpeg({.name = "turned", .width = 39, .height = 41}), 6));
    // Neither this text nor the empty file below has the signature of another format. The case
    // table expects both to be reported as JPEG errors.
    WriteFile(folder_ / "notes.jpg", std::string("Not a picture.\n"));
    WriteFile(folder_ / "empty.jpg", std::string());
    WriteFile(folder_ / "twelve.jpg", WithTwelveBitSamples(MakeJpeg({.name = "twelve"})));
    WriteFile(folder_ / kAwkwardName, MakeJpeg({.name = "awkward", .width = 17, .height = 9}));
    // A folder and, after it, a FIFO under photo names. Opening a FIFO for reading normally blocks
    // until a writer comes, so a converter that opened it without care would hang the test.
    fs::create_directory(folder_ / "folder.jpg");
    ::mkfifo((folder_ / "pipe.jpg").c_str(), 0600);
    // 5000 repeats against the 1000 scans the converter accepts: a small file that would otherwise
    // cost a decoding pass for each scan.
    WriteFile(folder_ / "scans.jpg",
              WithRepeatedLastScan(MakeJpeg({.name = "scans", .progressive = true}), 5000));
  }
  // Works for the locked photo, the FIFO and the links as well: deleting an entry needs write
  // permission on the folder, not on the file, and a symbolic link is removed without following
  // it.
  void TearDown() override { fs::remove_all(folder_); }

  // The converter starts with folder_ as its working folder, so tests pass bare names such as
  // "photo.jpg" and find the default page there. With `stdoutPath` left empty the output comes
  // back in the result's `out`; a path such as /dev/full sends it there instead.
  ProgramRun Run(const std::vector<std::string>& arguments, const fs::path& stdoutPath = {}) {
    return RunProgram(kConverter, arguments, folder_, stdoutPath);
  }

  // Converts a photo that declares a picture of `pictureBytes`, beyond the
  // memory, under an address-space limit of its own (1 GiB): it is beyond that
  // memory on every machine, however much this one has free. A sanitizer
  // build cannot run under such a limit: nothing there where the picture
  // would fit the machine's memory (the run would write a page of many GB).
  std::optional<ProgramRun> RunBeyondMemory(const std::string& photo, std::size_t pictureBytes) {
#ifdef MOSAIKU_SANITIZE
    // With a little room, in case free memory grows between here and the run.
    if (pictureBytes <= DecodeMemoryBudget() / 100 * 102) {
      // An empty result tells the caller to skip. A picture of 65500 x 65500 x 3 = 12,870,750,000
      // bytes counts as fitting even with a budget of 12,700,000,000, since 102% of that is
      // 12,954,000,000. Dividing by 100 before multiplying keeps the sum clear of overflow.
      return std::nullopt;
    }
    // No limit is set here: the refusal has to come from the machine's own memory, which the check
    // above found too small for the picture.
    return Run({photo});
#else
    // The size plays no part in this build; the cast keeps the compiler from warning about an
    // unused parameter.
    static_cast<void>(pictureBytes);
    // This branch always holds a result, so the callers' GTEST_SKIP is reached in sanitizer builds
    // only.
    return RunProgramWithin(kConverter, {photo}, folder_, std::size_t{1} << 30);
#endif
  }

  // Set by SetUp before a test body runs. Expected messages are put together from it, because the
  // converter reports the full path of a file it cannot open or write.
  fs::path folder_;
};

// One successful run. `settings` is written out by hand as what `arguments` should come to, so a
// mistake in the converter's option parsing shows up as a different page.
struct PageCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  std::string name;
  std::vector<std::string> arguments;
  // Named relative to the working folder. The test loads this file again itself to make the
  // expected page, so it must be the same file that `arguments` names.
  std::string input;
  TableSettings settings;
  std::string page;  // the file it lands in, or "-" for standard output
};

// GoogleTest finds this overload by the type of its argument and uses it in test listings and
// failure texts. Without it the struct would be printed as raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.name;
}

// The fixture supplies the folder and Run, the interface supplies GetParam. The table of cases
// further down turns each PageCase into a test of its own.
class ConverterWritesThePage : public ConverterProgram,
                               public testing::WithParamInterface<PageCase> {};

TEST_P(ConverterWritesThePage, ByteForByteAsTheCoreWriter) {
  const PageCase& c = GetParam();

  const ProgramRun run = Run(c.arguments);

  EXPECT_EQ(run.status, 0);
  // Compared with the empty string, so a stray warning fails the test even if the page is right.
  EXPECT_EQ(run.err, "") << "no progress line when stderr is not a terminal";
  const std::string expected = PageFromTheCoreWriter(folder_ / c.input, c.settings);
  // With "-" the page itself is standard output. Otherwise standard output must stay empty, so
  // that a script never finds anything there that it did not ask for.
  if (c.page == "-") {
    EXPECT_EQ(run.out, expected);
  } else {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadAll(folder_ / c.page), expected);
  }
}

// Settings left out of the braces keep the defaults of TableSettings, as options left out of the
// command line must. In the columns case, cell sizes 10, 11 and 12 all cut 39 pixels into 4
// columns (39 / 12 = 3.25, rounded up), and the smallest of them is the one expected. Without -o
// the page is Photo.html, whatever the input is called.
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
        // 39 pixels wide: cell size 10 gives 4 columns, 9 would give 5.
        PageCase{"ColumnsAsTheCellSizeTheyPick",
                 {"--columns", "4", "-s", "1", "photo.jpg"},
                 "photo.jpg",
                 {.CellSize = 10, .Spacing = 1},
                 "Photo.html"},
        PageCase{"Png", {"-c", "2", "photo.png"}, "photo.png", {.CellSize = 2}, "Photo.html"},
        PageCase{"InterlacedPalettePng", {"interlaced.png"}, "interlaced.png", {}, "Photo.html"},
        PageCase{"InterlacedPngWithAChunkBeforeTheHeader",
                 {"chunk-first.png"},
                 "chunk-first.png",
                 {},
                 "Photo.html"},
        PageCase{"Webp", {"photo.webp"}, "photo.webp", {}, "Photo.html"},
        PageCase{"AnimatedWebp", {"-o", "-", "animation.webp"}, "animation.webp", {}, "-"},
        PageCase{"PngNamedJpg", {"png-named.jpg"}, "png-named.jpg", {}, "Photo.html"},
        PageCase{"GifNamedPng",
                 {"-c", "2", "animation.png"},
                 "animation.png",
                 {.CellSize = 2},
                 "Photo.html"},
        PageCase{"JpegTurnedUpright",
                 {"-c", "3", "turned.jpg"},
                 "turned.jpg",
                 {.CellSize = 3},
                 "Photo.html"},
        PageCase{"DisplayP3Jpeg", {"-c", "2", "p3.jpg"}, "p3.jpg", {.CellSize = 2}, "Photo.html"},
        PageCase{"AdobeRgbPng", {"adobe.png"}, "adobe.png", {}, "Photo.html"},
        PageCase{"GreyscalePhoto",
                 {"--cell-size", "4", "--output", "grey.html", "grey.jpg"},
                 "grey.jpg",
                 {.CellSize = 4},
                 "grey.html"}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// One failing run, with the exact text it must leave on standard error.
struct FailureCase {
  std::string name;
  std::vector<std::string> arguments;
  // 2 when the command line itself is refused, 1 when a file or an output fails. Scripts can tell
  // the two apart by this number.
  int status;
  std::string err;  // "{folder}" stands for the working folder's full path
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class ConverterFails : public ConverterProgram, public testing::WithParamInterface<FailureCase> {};

// The message is compared whole, not by a part of it: a second line, a missing full stop or a path
// in another form is a failure.
TEST_P(ConverterFails, WithItsStatusAndMessage) {
  const FailureCase& c = GetParam();
  std::string expected = c.err;
  // The folder's name holds the process id and the test's name, so the table cannot spell it out
  // and uses a marker instead. Only the first marker in a message is replaced; a case with two
  // would keep the second as it stands.
  if (const auto at = expected.find("{folder}"); at != std::string::npos) {
    // 8 is the length of "{folder}", braces included.
    expected.replace(at, 8, folder_.string());
  }

  const ProgramRun run = Run(c.arguments);

  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(run.out, "");
  // Guards the default page name only. In the cases that pass -o, it is the message that shows
  // where the write failed.
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

// The cases with status 2 end in kTryHelp, those with status 1 do not. Files that cannot be opened
// or created appear with their full path even when given by a bare name. /dev/full is the Linux
// device on which each write fails for lack of space, so a full disk needs no real one.
INSTANTIATE_TEST_SUITE_P(
    Runs, ConverterFails,
    testing::Values(
        FailureCase{"NoArguments", {}, 2, "mosaiku-convert: no input file given.\n" + kTryHelp},
        FailureCase{"CellSizeOutOfRange",
                    {"-c", "51", "photo.jpg"},
                    2,
                    "mosaiku-convert: --cell-size must be between 1 and 50.\n" + kTryHelp},
        FailureCase{
            "CellSizeWithColumns",
            {"-c", "4", "--columns", "10", "photo.jpg"},
            2,
            "mosaiku-convert: --cell-size and --columns cannot be used together.\n" + kTryHelp},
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
        FailureCase{"SecondInputWithoutAFolder",
                    {"photo.jpg", "grey.jpg"},
                    2,
                    "mosaiku-convert: several input files need --output-dir.\n" + kTryHelp},
        FailureCase{"MissingInput",
                    {"missing.jpg"},
                    1,
                    "mosaiku-convert: Cannot open file \"{folder}/missing.jpg\". No such file or "
                    "directory.\n"},
        FailureCase{"TextFileNamedJpg", {"notes.jpg"}, 1, "mosaiku-convert: JPEG error #53.\n"},
        FailureCase{"FramePastTheLast",
                    {"--frame", "3", "animation.png"},
                    1,
                    "mosaiku-convert: GIF error: frame 3 asked for, but the GIF has 2 frames.\n"},
        // A still picture is one frame: asked for another, it fails rather than
        // pass for the frame asked for.
        FailureCase{"FrameOfAStill",
                    {"--frame", "2", "photo.jpg"},
                    1,
                    "mosaiku-convert: Frame 2 asked for, but only a GIF's frames can be chosen: "
                    "this picture is one frame.\n"},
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

// Declared here because the next test needs it; the definition stands further down, beside the
// tests about interrupted runs.
std::vector<std::string> NamesIn(const fs::path& folder);

// A case of a page or preview that would land on an input. There is no status field: each of these
// is a refused command line, so the test itself expects 2.
struct PageOverInputCase {
  std::string name;
  std::vector<std::string> arguments;
  // Without the closing kTryHelp line, which the test appends.
  std::string err;
};

void PrintTo(const PageOverInputCase& c, std::ostream* out) {
  *out << c.name;
}

class PageOverItsInput : public ConverterProgram,
                         public testing::WithParamInterface<PageOverInputCase> {};

// A page that is one of the inputs, by any of its names, is refused before
// anything is written: the photos stay photos and no page appears.
TEST_P(PageOverItsInput, IsRefusedAndThePhotoStays) {
  fs::create_directory(folder_ / "same");
  // A separate copy, not a link. With "-d same" the page of holiday.html is holiday.html again, so
  // a photo under this name collides with its own page.
  fs::copy_file(folder_ / "photo.jpg", folder_ / "same/holiday.html");  // a JPEG named .html
  // A second name for the same file. Comparing paths, even resolved ones, cannot detect this; the
  // identity of the file itself has to be compared.
  fs::create_hard_link(folder_ / "photo.jpg", folder_ / "hard.html");
  // The target of a symbolic link is resolved from the link's own folder, so the bare name is
  // right here although the test process works elsewhere.
  fs::create_symlink("photo.jpg", folder_ / "link.html");
  fs::create_directory(folder_ / "out");
  // out/photo.html is the page that "-d out" gives to photo.jpg, yet its content is grey.jpg. One
  // photo's page would thus destroy another input of the same batch.
  fs::create_hard_link(folder_ / "grey.jpg", folder_ / "out/photo.html");
  // Both photos are read before the run, as this is the state the checks below compare with.
  const std::string photo = ReadAll(folder_ / "photo.jpg");
  const std::string grey = ReadAll(folder_ / "grey.jpg");

  const ProgramRun run = Run(GetParam().arguments);

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, GetParam().err + kTryHelp);
  // A comparison inside EXPECT_TRUE, because EXPECT_EQ would print both binary files when they
  // differ.
  EXPECT_TRUE(ReadAll(folder_ / "photo.jpg") == photo) << "photo.jpg was written over";
  EXPECT_TRUE(ReadAll(folder_ / "same/holiday.html") == photo) << "holiday.html was written over";
  EXPECT_TRUE(ReadAll(folder_ / "grey.jpg") == grey) << "grey.jpg was written over";
  // The exact list of names also rules out a temporary file left beside the photo.
  EXPECT_EQ(NamesIn(folder_ / "same"), std::vector<std::string>{"holiday.html"});
  EXPECT_EQ(NamesIn(folder_ / "out"), std::vector<std::string>{"photo.html"});
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

// The messages repeat the paths as they were typed, "same/../photo.jpg" included. In the batch
// case notes.jpg comes first and would fail to load with status 1; the expected status 2 shows
// that all inputs are checked before the first one is converted.
INSTANTIATE_TEST_SUITE_P(
    Runs, PageOverItsInput,
    testing::Values(
        PageOverInputCase{
            "OutputIsTheInput",
            {"-o", "photo.jpg", "photo.jpg"},
            "mosaiku-convert: \"photo.jpg\" would be written over by its own page \"photo.jpg\"\n"},
        PageOverInputCase{"OutputIsTheInputByAnotherPath",
                          {"-o", "same/../photo.jpg", "./photo.jpg"},
                          "mosaiku-convert: \"./photo.jpg\" would be written over by its own page "
                          "\"same/../photo.jpg\"\n"},
        PageOverInputCase{"OutputIsAHardLinkOfTheInput",
                          {"-o", "hard.html", "photo.jpg"},
                          "mosaiku-convert: \"photo.jpg\" would be written over by its own page "
                          "\"hard.html\"\n"},
        PageOverInputCase{"OutputIsALinkToTheInput",
                          {"-o", "link.html", "photo.jpg"},
                          "mosaiku-convert: \"photo.jpg\" would be written over by its own page "
                          "\"link.html\"\n"},
        PageOverInputCase{"FolderPageIsTheInput",
                          {"-d", "same", "same/holiday.html"},
                          "mosaiku-convert: \"same/holiday.html\" would be written over by its own "
                          "page \"same/holiday.html\"\n"},
        // Found whichever photo comes first: nothing of the batch is written.
        PageOverInputCase{"FolderPageIsAnotherInput",
                          {"-d", "out", "notes.jpg", "grey.jpg", "photo.jpg"},
                          "mosaiku-convert: \"grey.jpg\" would be written over by the page of "
                          "\"photo.jpg\", \"out/photo.html\"\n"},
        // Nor is the page's PNG written over a photo.
        PageOverInputCase{"PreviewIsTheInput",
                          {"--preview", "link.html", "photo.jpg"},
                          "mosaiku-convert: \"photo.jpg\" would be written over by its own "
                          "preview \"link.html\"\n"}),
    [](const testing::TestParamInfo<PageOverInputCase>& info) { return info.param.name; });

// Unlike the case that passes "-o /dev/full", the converter has no file name to report here, so
// the message speaks of standard output.
TEST_F(ConverterProgram, StandardOutputThatFillsUpFails) {
  const ProgramRun run = Run({"-o", "-", "photo.jpg"}, "/dev/full");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "mosaiku-convert: Cannot write to standard output. No space left on device.\n");
}

// A reader that leaves, as `| head` does: the page (megabytes, more than the
// pipe holds) fails as a full disk fails it, with a message and status 1.
TEST_F(ConverterProgram, StandardOutputIntoAClosedPipeFails) {
  WriteFile(folder_ / "large.jpg", MakeJpeg({.name = "large", .width = 397, .height = 283}));
  // The first argument after the script becomes $0, which hands the converter's path to bash
  // without quoting it into the script. The status of a pipeline is that of its last command, here
  // the 0 of `true`, so the script exits with PIPESTATUS[0], the converter's own. That array
  // belongs to bash; a plain sh need not have it.
  const ProgramRun run = RunProgram(
      "/bin/bash", {"-c", "\"$0\" -q -o - large.jpg | true; exit ${PIPESTATUS[0]}", kConverter},
      folder_);

  EXPECT_EQ(run.status, 1);
  // This text can appear only if the write returns an error. A converter killed by SIGPIPE would
  // print nothing, and bash would report 128 + 13 = 141 instead of 1.
  EXPECT_EQ(run.err, "mosaiku-convert: Cannot write to standard output. Broken pipe.\n");
}

// The input has to be found bad before the existing page is replaced or emptied.
TEST_F(ConverterProgram, FailedLoadLeavesTheOldPageAlone) {
  WriteFile(folder_ / "Photo.html", std::string("the page of yesterday"));

  const ProgramRun run = Run({"notes.jpg"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadAll(folder_ / "Photo.html"), "the page of yesterday");
}

// Root reads any file, so there the converter runs as the unprivileged user.
TEST_F(ConverterProgram, InputWithoutReadPermissionFails) {
  // Takes the permissions from the owner as well, who is the user running the converter in an
  // ordinary test run.
  fs::permissions(folder_ / "photo.jpg", fs::perms::none);

  const ProgramRun run = RunProgram(kConverter, {"photo.jpg"}, folder_, {},
                                    PermissionsStopNothing() ? RunAs::UnprivilegedUser : RunAs::Me);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Cannot open file \"" + (folder_ / "photo.jpg").string() +
                         "\". Permission denied.\n");
}

// A file of a few hundred bytes that declares the largest picture JPEG allows.
TEST_F(ConverterProgram, DeclaredSizeBeyondMemoryIsRefused) {
  // Held as std::size_t because the size in bytes, 65500 * 65500 * 3, is about 12.9 thousand
  // million and would overflow a 32-bit integer.
  constexpr std::size_t kSide = 65500;
  WriteFile(folder_ / "huge.jpg", WithDeclaredSize(MakeJpeg({.name = "huge"}), kSide, kSide));

  const std::optional<ProgramRun> run = RunBeyondMemory("huge.jpg", kSide * kSide * 3);
  if (!run) {
    GTEST_SKIP() << "this machine has the memory for a picture of 65500 x 65500 pixels";
  }

  // The converter has to refuse by itself. Being killed for want of memory would also leave no
  // page, but it would show up here as a signal.
  EXPECT_EQ(run->endedBySignal, 0);
  EXPECT_EQ(run->status, 1);
  EXPECT_EQ(run->err,
            "mosaiku-convert: Not enough memory for a picture of 65500 x 65500 pixels.\n");
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

// The converter decodes row by row as it writes, the window all at once: a
// file cut anywhere must end the same way in both, in the same error or in
// the same page.
TEST_F(ConverterProgram, FileCutAtEveryTenthEndsAsAWholeLoadEnds) {
  const std::vector<std::uint8_t> whole = MakeJpeg({.name = "cut"});
  // Tenth 0 is an empty file and tenth 10 the whole one, so both ends of the range are covered
  // too.
  for (int tenth = 0; tenth <= 10; ++tenth) {
    SCOPED_TRACE("cut at tenth " + std::to_string(tenth));
    const fs::path input = folder_ / "cut.jpg";
    const fs::path page = folder_ / "cut.html";
    // Clears the page of the round before. Otherwise a round that must fail would still find a
    // page and break the check that none exists.
    fs::remove(page);
    // Multiplying before dividing makes tenth 10 the exact size. A file of 1234 bytes is cut to
    // 1234 * 3 / 10 = 370 bytes at tenth 3.
    WriteFile(input,
              std::vector<std::uint8_t>(
                  whole.begin(), whole.begin() + static_cast<long>(whole.size() * tenth / 10)));

    const ProgramRun run = Run({"-c", "3", "-o", "cut.html", "cut.jpg"});

    // The loader in the test process decides which outcome is right: if it returns a picture, the
    // converter must succeed with the same page, and if it throws, the converter must fail with
    // the same message. No list of expected results per cut is needed.
    try {
      const Picture loaded = LoadJpegFile(input, 24);
      std::ostringstream expected;
      WriteHtmlTable(loaded, {.CellSize = 3}, expected);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadAll(page), expected.str());
    } catch (const Error& error) {
      // Only mosaiku's own Error counts as an expected failure. An exception of another type
      // leaves the test body and fails the test.
      EXPECT_EQ(run.status, 1);
      // The converter's line carries the loader's text after WithFullStop, so the expected text
      // has to pass through the same function.
      EXPECT_EQ(run.err, "mosaiku-convert: " + WithFullStop(error.what()) + "\n");
      EXPECT_FALSE(fs::exists(page));
    }
  }
}

// A file size limit (ulimit -f) stands in for a disk that fills up part-way
// through the page. Its signal, SIGXFSZ, would end the converter: the write
// fails instead, and is reported.
TEST_F(ConverterProgram, WriteFailingPartWayKeepsThePreviousPage) {
  WriteFile(folder_ / "big.jpg", MakeJpeg({.name = "big", .width = 400, .height = 300}));
  WriteFile(folder_ / "Photo.html", std::string("the page of yesterday"));
  // Counted after big.jpg and the old page are written, so both are part of the number. A
  // directory iterator can be walked once only, which is why the check at the end makes a new one.
  const auto filesBefore = std::distance(fs::directory_iterator(folder_), {});

  // Quiet: 120,000 cells is a large page, and its notice is not what this is about.
  const ProgramRun run = testing_support::RunProgramWithFileSizeLimit(kConverter, {"-q", "big.jpg"},
                                                                      folder_, 64 * 1024);

  // 64 KiB is less than a single byte for each of the 120,000 cells, so the limit is certain to be
  // hit before the page is complete. Status 1 instead of a signal shows that the converter lived
  // to report it.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Cannot write file \"" + (folder_ / "Photo.html").string() +
                         "\". File too large.\n");
  // The old text can survive only if the new page is not written straight into Photo.html.
  EXPECT_EQ(ReadAll(folder_ / "Photo.html"), "the page of yesterday");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), filesBefore)
      << "no temporary file is left behind";
}

TEST_F(ConverterProgram, IgnoringOrientationKeepsTheStoredLayout) {
  const ProgramRun run = Run({"--ignore-orientation", "-o", "-", "turned.jpg"});

  EXPECT_EQ(run.status, 0) << run.err;
  std::ostringstream stored;
  // LoadJpegFile gives the rows as they are stored, while LoadPictureFile, used by
  // PageFromTheCoreWriter, also turns the picture upright. That makes it the reference for this
  // option.
  WriteHtmlTable(LoadJpegFile(folder_ / "turned.jpg", 24), {}, stored);
  EXPECT_EQ(run.out, stored.str());
  // Shows that the fixture is worth something: if both pages were equal, the check above would
  // pass even with the option ignored.
  EXPECT_NE(run.out, PageFromTheCoreWriter(folder_ / "turned.jpg", {}));
}

TEST_F(ConverterProgram, IgnoringProfilesKeepsTheStoredColours) {
  const ProgramRun run = Run({"--ignore-profile", "-o", "-", "p3.jpg"});

  EXPECT_EQ(run.status, 0) << run.err;
  // p3.jpg is photo.jpg with a profile added, made from the same fixture values. With the profile
  // ignored, the two must give the same page to the last byte.
  EXPECT_EQ(run.out, PageFromTheCoreWriter(folder_ / "photo.jpg", {}));
  EXPECT_NE(run.out, PageFromTheCoreWriter(folder_ / "p3.jpg", {}));
}

// Damaged PNG and WebP files end in the format's message, and no page or
// half-written file is left behind.
TEST_F(ConverterProgram, DamagedPngAndWebpEndInAMessageAndWriteNothing) {
  const std::vector<std::uint8_t> png = MakePng({.name = "png", .width = 61, .height = 37}).bytes;
  const std::vector<std::uint8_t> webp = MakeWebP({.name = "webp", .lossless = true});
  // Each damaged file is paired with the start of its message. The bad checksum has one known
  // message, given in full; a cut file may fail in several ways, so only the format's prefix is
  // fixed.
  std::vector<std::pair<std::vector<std::uint8_t>, std::string>> files = {
      {WithBadCrc(png, "IDAT"), "mosaiku-convert: PNG error: IDAT: CRC error.\n"}};
  // Tenths 1 to 9 only: 0 would be an empty file, which the failure table above reports as a JPEG
  // error, and 10 would be a whole picture that converts.
  for (int tenth = 1; tenth < 10; ++tenth) {
    files.emplace_back(
        std::vector(png.begin(), png.begin() + static_cast<long>(png.size() * tenth / 10)),
        "mosaiku-convert: PNG error: ");
    files.emplace_back(
        std::vector(webp.begin(), webp.begin() + static_cast<long>(webp.size() * tenth / 10)),
        "mosaiku-convert: WebP error: ");
  }
  // Counted before the first damaged file is written. Each round deletes its input again before it
  // counts, so any surplus comes from the converter.
  const auto filesBefore = std::distance(fs::directory_iterator(folder_), {});
  for (const auto& [bytes, message] : files) {
    SCOPED_TRACE(message + " " + std::to_string(bytes.size()) + " bytes");
    WriteFile(folder_ / "damaged", bytes);

    const ProgramRun run = Run({"damaged"});

    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with(message)) << run.err;
    // The reason after the prefix is free, but it still has to close as a sentence and end the
    // line.
    EXPECT_TRUE(run.err.ends_with(".\n")) << run.err;
    fs::remove(folder_ / "damaged");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), filesBefore) << "nothing written";
  }
}

// HEIC and AVIF files, whatever their names, give the window's page.
TEST_F(ConverterProgram, HeicAndAvifGiveTheWindowsPage) {
  // One HEIC file under its own extension and one AVIF file named .jpg, so the second is converted
  // correctly only if the content decides the format.
  WriteFile(folder_ / "phone.heic", MakeHeif({.name = "heic", .colourType = 6}));
  WriteFile(folder_ / "phone.jpg", MakeHeif({.name = "avif", .width = 17, .avif = true}));
  for (const char* input : {"phone.heic", "phone.jpg"}) {
    SCOPED_TRACE(input);

    const ProgramRun run = Run({"-c", "2", "-o", "-", input});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, PageFromTheCoreWriter(folder_ / input, {.CellSize = 2}));
  }
}

// Cut, damaged and lying HEIC files end in libheif's reason, and no page or
// half-written file is left behind.
TEST_F(ConverterProgram, DamagedHeicEndsInAMessageAndWritesNothing) {
  const std::vector<std::uint8_t> heic =
      MakeHeif({.name = "heic", .colourType = 6, .width = 64, .height = 64});
  // The second file declares 900 x 700 pixels over a coded picture of 64 x 64: the container is
  // readable, but its promise does not match the data.
  std::vector<std::vector<std::uint8_t>> files = {WithGarbledCodedData(heic),
                                                  WithDeclaredHeifSize(heic, 900, 700)};
  // Steps of two: the cuts are at 1, 3, 5, 7 and 9 tenths.
  for (int tenth = 1; tenth < 10; tenth += 2) {
    files.emplace_back(heic.begin(), heic.begin() + static_cast<long>(heic.size() * tenth / 10));
  }
  const auto filesBefore = std::distance(fs::directory_iterator(folder_), {});
  for (const auto& bytes : files) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
    WriteFile(folder_ / "damaged.heic", bytes);

    const ProgramRun run = Run({"damaged.heic"});

    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("mosaiku-convert: HEIF error: ")) << run.err;
    // The first line break must also be the last character, so a reason of several lines fails.
    // Unlike the PNG and WebP test, this one does not ask for a full stop before it.
    EXPECT_TRUE(run.err.ends_with("\n") && run.err.find('\n') == run.err.size() - 1) << run.err;
    fs::remove(folder_ / "damaged.heic");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), filesBefore) << "nothing written";
  }
}

TEST_F(ConverterProgram, DeclaredHeicSizeBeyondMemoryIsRefused) {
  constexpr std::size_t kSide = 30000;
  WriteFile(
      folder_ / "huge.heic",
      WithDeclaredHeifSize(MakeHeif({.name = "huge", .width = 64, .height = 64}), kSide, kSide));

  // Counted at 12 bytes a pixel, against 3 in the JPEG and PNG tests: 30000 * 30000 * 12 is 10.8
  // thousand million bytes, far beyond the 1 GiB limit although the sides are shorter.
  const std::optional<ProgramRun> run = RunBeyondMemory("huge.heic", kSide * kSide * 12);
  if (!run) {
    GTEST_SKIP() << "this machine has the memory for a picture of 30000 x 30000 pixels";
  }

  EXPECT_EQ(run->endedBySignal, 0);
  EXPECT_EQ(run->status, 1);
  EXPECT_EQ(run->err,
            "mosaiku-convert: Not enough memory for a picture of 30000 x 30000 pixels.\n");
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

TEST_F(ConverterProgram, DeclaredPngSizeBeyondMemoryIsRefused) {
  constexpr std::size_t kSide = 65000;
  WriteFile(folder_ / "huge.png",
            WithDeclaredPngSize(MakePng({.name = "huge"}).bytes, kSide, kSide));

  // 65000 * 65000 * 3 is about 12.7 thousand million bytes, declared by a file that holds only a
  // small picture's data.
  const std::optional<ProgramRun> run = RunBeyondMemory("huge.png", kSide * kSide * 3);
  if (!run) {
    GTEST_SKIP() << "this machine has the memory for a picture of 65000 x 65000 pixels";
  }

  EXPECT_EQ(run->endedBySignal, 0);
  EXPECT_EQ(run->status, 1);
  EXPECT_EQ(run->err,
            "mosaiku-convert: Not enough memory for a picture of 65000 x 65000 pixels.\n");
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

// Memory limits as a container or ulimit -v sets them: the converter reads
// them, refuses what cannot fit and is never killed or failed inside a library.
// A photo of 2000 x 2000 pixels in progressive JPEG; the limits are measured:
// one photo converts in 58 MiB of address space, two at once need about 80.
class UnderAddressSpaceLimit : public ConverterProgram {
 protected:
  void SetUp() override {
    // Has to come first, as it creates folder_. TearDown runs even when SetUp skips the test, so
    // the folder is removed in sanitizer builds too.
    ConverterProgram::SetUp();
#ifdef MOSAIKU_SANITIZE
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                    "cannot run under an address-space limit";
#endif
    const std::vector<std::uint8_t> photo =
        MakeJpeg({.name = "big", .width = 2000, .height = 2000, .progressive = true});
    // The same bytes under two names: both photos need the same memory, which keeps the measured
    // limits valid for either.
    WriteFile(folder_ / "one.jpg", photo);
    WriteFile(folder_ / "two.jpg", photo);
  }

  // A std::size_t, so products such as 68 * kMiB are computed in that type and not in int.
  static constexpr std::size_t kMiB = std::size_t{1} << 20;
};

TEST_F(UnderAddressSpaceLimit, PhotoThatCannotFitIsRefused) {
  // 32 MiB is well under the 58 MiB that one such photo needs, so the refusal does not hang on the
  // exact measurement.
  const ProgramRun run = RunProgramWithin(kConverter, {"-q", "one.jpg"}, folder_, 32 * kMiB);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Not enough memory for a picture of 2000 x 2000 pixels.\n");
  EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
}

// Each photo fits alone, not both at once: the second waits for the first.
TEST_F(UnderAddressSpaceLimit, BatchConvertsPhotosThatFitOneAtATime) {
  // 68 MiB lies between the 58 MiB for one photo and the roughly 80 MiB for two, while -j 2 allows
  // two at once. Below that range even one photo would be refused; above it both would fit and
  // nothing would have to wait.
  const ProgramRun run = RunProgramWithin(
      kConverter, {"-q", "-j", "2", "-d", "pages", "one.jpg", "two.jpg"}, folder_, 68 * kMiB);

  EXPECT_EQ(run.status, 0) << run.err;
  // Waiting for memory is not an error, so nothing may be reported about it.
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(folder_ / "pages" / "one.html"));
  EXPECT_TRUE(fs::exists(folder_ / "pages" / "two.html"));
}

TEST_F(ConverterProgram, HelpAndVersionGoToStandardOutput) {
  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: mosaiku-convert [options] INPUT...\n")) << help.out;
  EXPECT_NE(help.out.find("JPEG, PNG, WebP, HEIC, AVIF or GIF"), std::string::npos) << help.out;
  // The help text is checked for each name, not compared whole, so its wording can change freely
  // while an option dropped from it is noticed.
  for (const char* option :
       {"--cell-size", "--spacing", "--padding", "--output", "--output-dir", "--jobs", "--quiet",
        "--ignore-orientation", "--ignore-profile", "--frame"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");

  const ProgramRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version macro is a string literal, which the compiler joins with its neighbours. The
  // binary and the test must be built with the same value.
  EXPECT_EQ(version.out, "mosaiku-convert " MOSAIKU_PROJECT_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(ConverterProgram, HelpAndVersionFailWhenTheirOutputCannotBeWritten) {
  // Output as short as this may sit in a buffer until it is flushed, so the failure can first
  // appear at the very end. A converter that did not check that point would exit with 0.
  for (const char* option : {"--help", "--version"}) {
    const ProgramRun run = Run({option}, "/dev/full");

    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err,
              "mosaiku-convert: Cannot write to standard output. No space left on device.\n")
        << option;
  }
}

// Whether the process holds a file open beside `page`: the page it is
// writing, named or not.
bool IsWritingBeside(pid_t process, const fs::path& page) {
  // On Linux this folder holds one symbolic link for each file the process has open, pointing at
  // the file's path.
  const fs::path descriptors = fs::path("/proc") / std::to_string(process) / "fd";
  // The slash at the end keeps a neighbour apart: "/tmp/pages/" does not match a file in
  // "/tmp/pages2".
  const std::string inFolder = page.parent_path().string() + "/";
  // With an error code the constructor does not throw. If the process has already gone, the
  // iterator is at its end at once and the answer is false.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, error)) {
    // A descriptor can be closed between listing it and reading its link. The path is then empty,
    // matches no folder, and the loop goes on.
    std::error_code gone;
    const fs::path file = fs::read_symlink(entry.path(), gone);
    // Compared by prefix because the link of a file without a name still starts with its folder,
    // followed by a made-up name and " (deleted)". The page itself does not count: the sign looked
    // for is the new file that is to replace it.
    if (file.string().starts_with(inFolder) && file != page) {
      return true;
    }
  }
  return false;
}

// The names come in whatever order the file system gives them. The callers expect a single name; a
// comparison with several would have to sort them first.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The parameter is the number of the signal to send.
class ConverterInterrupted : public ConverterProgram, public testing::WithParamInterface<int> {};

// Ctrl+C or a kill during a long export: the folder is left as it was, the
// previous page whole and no temporary file beside it.
TEST_P(ConverterInterrupted, LeavesThePreviousPageAndNoTemporaryFile) {
  const int signalNumber = GetParam();
  // 333 MB of page at cell size 1: the signal comes long before the end.
  WriteFile(folder_ / "large.jpg", MakeFlatGreyJpeg(3000, 3000, 90));
  // A folder of its own for the page, so that neither the input, which the converter also holds
  // open, nor the other fixtures can be taken for a temporary file.
  const fs::path pages = folder_ / "pages";
  fs::create_directory(pages);

  const fs::path page = pages / "Photo.html";
  // The line end of two characters would show if the old page were rewritten in any other form.
  WriteFile(page, std::string("the previous page\r\n"));

  // The lambda answers the helper and keeps its latest answer here, so the test can later tell
  // whether the converter was ever seen writing.
  bool writing = false;
  const ProgramRun run = RunProgramAndSignal(
      kConverter, {"-q", "-o", page.string(), (folder_ / "large.jpg").string()}, folder_,
      signalNumber, [&](pid_t converter) { return writing = IsWritingBeside(converter, page); });

  // ASSERT, not EXPECT: if the converter never wrote, or finished by itself, the checks below
  // would say nothing about an interruption.
  ASSERT_TRUE(writing) << "the converter ended before it wrote";
  // The converter must end by the signal itself, not exit with a status after tidying up. A
  // calling shell then sees that it was interrupted.
  ASSERT_EQ(run.endedBySignal, signalNumber) << "the converter finished before the signal";
  EXPECT_EQ(NamesIn(pages), std::vector<std::string>{"Photo.html"});
  EXPECT_EQ(ReadAll(page), "the previous page\r\n");
}

// The names replace the plain indices 0 and 1, so a failing test tells which signal it was.
INSTANTIATE_TEST_SUITE_P(Signals, ConverterInterrupted, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGINT ? "Sigint" : "Sigterm";
                         });

}  // namespace
}  // namespace mosaiku
