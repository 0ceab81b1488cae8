/*
 * Feeds lists of arguments to ParseCommandLine and checks the variant that comes back, then checks
 * two passages of the usage text. A ParseCase travels from the value list through GetParam() into
 * the parser. Describe flattens the outcome to one line, with Inputs and Decimal formatting two of
 * its parts, and that line is compared with the expected one. The cases share no changing state,
 * so they can run alone or in any order. The expected texts follow the order in which Describe
 * writes its parts, so a change there reaches the whole table.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mosaiku/cli/CommandLine.h"

namespace mosaiku::cli {
namespace {

// Joins the input names with commas in the order they are stored, so a parser that reordered or
// dropped an input would fail the comparison. The arguments a.jpg, b.png and c.webp come out as
// "a.jpg,b.png,c.webp", even with --jobs=3 standing between the last two. The input names in the
// table hold no comma, which keeps each comma a boundary between two inputs. No inputs give an
// empty string.
std::string Inputs(const ConvertRequest& request) {
  std::string inputs;
  for (const std::string& input : request.inputs) {
    // The separator depends on whether any text has been gathered yet: the first name is added to
    // an empty string and gets none, the second finds "a.jpg" there and adds ",b.png". That leaves
    // no comma at either end. The parentheses are needed because + binds tighter than the
    // conditional operator.
    inputs += (inputs.empty() ? "" : ",") + input;
  }
  return inputs;
}

// A stream with default settings writes up to six significant digits and drops trailing zeros, so
// 2.3 gives "2.3" and 10.0 gives "10", as the tolerance cases expect. std::to_string would give
// "2.300000" and "10.000000". Two tolerances that differ only beyond the sixth significant digit
// look the same here.
std::string Decimal(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// One line per outcome, so that a table row can state it whole.
std::string Describe(const ParsedCommandLine& parsed) {
  // get_if gives a null pointer when another alternative is held, so this branch runs for a
  // conversion only. The pointer refers into parsed and copies nothing. A field added to
  // ConvertRequest must also be written out in this branch, or no case in the table can notice its
  // value.
  if (const auto* request = std::get_if<ConvertRequest>(&parsed)) {
    // An empty output is spelled out as "no page", which is what --preview a.png without --output
    // leads to. This text is used only when outputDir is empty. With a folder, the folder's name
    // and a slash take its place, as in "to pages/", and the value of output does not show.
    const std::string page = request->output.empty() ? "no page" : request->output;
    // Cell size, spacing and padding are written for each conversion; the other settings appear
    // only when they differ from their resting value: jobs 0, tolerance 0, a white matte, frame 1,
    // a false flag or an unset optional. So "--frame 1" would read the same as no --frame. The
    // order is fixed here and not by the command line: "--ignore-profile a.jpg
    // --ignore-orientation" still ends in " ignore-orientation ignore-profile". The matte is split
    // into decimal channels, so #10A0FF reads "matte=16,160,255". Each conditional needs its
    // parentheses, since + binds tighter.
    return "convert " + Inputs(*request) + " to " +
           (request->outputDir.empty() ? page : request->outputDir + "/") +
           (request->jobs > 0 ? " jobs=" + std::to_string(request->jobs) : "") +
           " cell=" + std::to_string(request->table.CellSize) +
           " spacing=" + std::to_string(request->table.Spacing) +
           " padding=" + std::to_string(request->table.Padding) +
           (request->columns ? " columns=" + std::to_string(*request->columns) : "") +
           (request->quiet ? " quiet" : "") +
           (request->ignoreOrientation ? " ignore-orientation" : "") +
           (request->ignoreProfile ? " ignore-profile" : "") +
           (request->preview.empty() ? "" : " preview=" + request->preview) +
           (request->previews ? " previews" : "") +
           (request->previewWidth ? " preview-width=" + std::to_string(*request->previewWidth)
                                  : "") +
           (request->light ? " light" : "") + (request->mail ? " mail" : "") +
           (request->tolerance > 0 ? " tolerance=" + Decimal(request->tolerance) : "") +
           (request->maxBytes ? " max-bytes=" + std::to_string(*request->maxBytes) : "") +
           (request->maxCells ? " max-cells=" + std::to_string(*request->maxCells) : "") +
           (request->maxWidth ? " max-width=" + std::to_string(*request->maxWidth) : "") +
           (request->transparency.matte != MakeColor(255, 255, 255)
                ? " matte=" + std::to_string(RedOf(request->transparency.matte)) + "," +
                      std::to_string(GreenOf(request->transparency.matte)) + "," +
                      std::to_string(BlueOf(request->transparency.matte))
                : "") +
           (request->transparency.keepTransparent ? " keep-transparent" : "") +
           (request->frame != 1 ? " frame=" + std::to_string(request->frame) : "");
  }
  // Help and version become a bare word, because the type alone is the whole outcome. For "a.jpg
  // --help" the expected text is just "help", with no trace of the input.
  if (std::holds_alternative<ShowHelp>(parsed)) {
    return "help";
  }
  if (std::holds_alternative<ShowVersion>(parsed)) {
    return "version";
  }
  // Whatever is left must be a UsageError. If the variant gained another alternative without a
  // branch above, std::get would throw std::bad_variant_access and the test would fail instead of
  // passing unnoticed. The prefix keeps a message apart from the other outcomes. The message is
  // compared in full, including how a long value is echoed: "--" followed by 100 times z is cut to
  // 40 characters, the two dashes and 38 z, and then "...".
  return "usage error: " + std::get<UsageError>(parsed).message;
}

// One row of the table. It is an aggregate filled by position, so the order of the three fields is
// part of how each row is written: swapping name and outcome would still compile, as both are
// strings.
struct ParseCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores. GoogleTest stops the program at registration when a name
  // breaks this.
  std::string name;
  // The arguments without the program's own name: {"a.jpg"} is already one input, and an empty
  // list means that nothing was typed. Each element is one argument as a shell would pass it, so
  // {"-qw1", "a.jpg"} tests a group in which q is the quiet flag and w takes the rest, 1, as its
  // number of columns.
  std::vector<std::string> arguments;
  // The exact text Describe must return, not a part of it. For a conversion this includes the
  // settings that were not given, such as "cell=1 spacing=0 padding=0".
  std::string outcome;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so it
// must stay in the same namespace as ParseCase. Without it a failing case would be shown as the
// raw bytes of the struct; with it the report shows the case's name.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

// Adds nothing of its own: the base class supplies GetParam() with the type ParseCase. The class
// name is what ties TEST_P to the list of values below, so all three places must use the same one.
class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, GivesItsOutcome) {
  // The views point into the strings of the current parameter, which GoogleTest keeps alive for
  // the whole test, so they stay valid during the call. GetParam() returns a reference, which is
  // why both iterators belong to the same vector; with a copy per call they would not.
  const std::vector<std::string_view> arguments(GetParam().arguments.begin(),
                                                GetParam().arguments.end());
  // Comparing the whole line also catches settings that should not have changed. If "--light
  // a.jpg" switched on quiet as well, the text would end in " quiet light" instead of " light" and
  // the case would fail.
  EXPECT_EQ(Describe(ParseCommandLine(arguments)), GetParam().outcome);
}

// What Describe gives for the single input a.jpg with no options. A row may append to it only what
// comes after the padding, and in Describe's order, for example " light tolerance=2.3". Rows that
// change the input, page, jobs, cell size, spacing or padding write their line out in full, so a
// new default value has to be changed there too.
const std::string kDefaults = "convert a.jpg to Photo.html cell=1 spacing=0 padding=0";

// Several rows pin down an order of checks. "-h" alone gives help, so the missing input must not
// be reported first, while "--bogus --help" reports the unknown option that comes earlier. A
// number too large for any integer gets the range message, but "ten" gets the message that quotes
// it. 1125899907M stands for 1125899907000000, just above the largest budget, so the limit must
// hold after the unit is applied. In the cut --matte value a two-byte character starts at byte 40,
// so only the 39 bytes before it are echoed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    testing::Values(
        // What is accepted.
        ParseCase{"InputAloneTakesTheWindowsStartValues", {"a.jpg"}, kDefaults},
        ParseCase{"LongOptions",
                  {"--cell-size", "10", "--spacing", "2", "--padding", "3", "--output", "x.html",
                   "--quiet", "a.jpg"},
                  "convert a.jpg to x.html cell=10 spacing=2 padding=3 quiet"},
        ParseCase{"LongOptionsWithEqualsAtTheUpperEnds",
                  {"--cell-size=50", "--spacing=10", "--padding=10", "--output=-", "a.jpg"},
                  "convert a.jpg to - cell=50 spacing=10 padding=10"},
        ParseCase{"ShortOptionsWithAttachedValues",
                  {"-c7", "-s0", "-p1", "-ox.html", "a.jpg"},
                  "convert a.jpg to x.html cell=7 spacing=0 padding=1"},
        ParseCase{"ShortOptionsGrouped",
                  {"-qc", "4", "a.jpg"},
                  "convert a.jpg to Photo.html cell=4 spacing=0 padding=0 quiet"},
        ParseCase{"OptionsAfterTheInput",
                  {"a.jpg", "-o", "-"},
                  "convert a.jpg to - cell=1 spacing=0 padding=0"},
        ParseCase{"LaterValueWins",
                  {"-c", "3", "a.jpg", "-c", "5"},
                  "convert a.jpg to Photo.html cell=5 spacing=0 padding=0"},
        ParseCase{"DoubleDashEndsTheOptions",
                  {"--", "-c.jpg"},
                  "convert -c.jpg to Photo.html cell=1 spacing=0 padding=0"},
        ParseCase{
            "LoneDashIsAFileName", {"-"}, "convert - to Photo.html cell=1 spacing=0 padding=0"},
        ParseCase{"IgnoreOrientation",
                  {"--ignore-orientation", "a.jpg"},
                  kDefaults + " ignore-orientation"},
        ParseCase{"IgnoreOrientationTakesNoValue",
                  {"--ignore-orientation=yes", "a.jpg"},
                  "usage error: --ignore-orientation takes no value"},
        ParseCase{"ColumnsShort", {"-w", "384", "a.jpg"}, kDefaults + " columns=384"},
        ParseCase{
            "ColumnsLongAtTheUpperEnd", {"--columns=65500", "a.jpg"}, kDefaults + " columns=65500"},
        ParseCase{"ColumnsWithSpacingAndPadding",
                  {"-s2", "-p3", "-qw1", "a.jpg"},
                  "convert a.jpg to Photo.html cell=1 spacing=2 padding=3 columns=1 quiet"},
        ParseCase{"ColumnsAfterCellSize",
                  {"-c", "4", "--columns", "10", "a.jpg"},
                  "usage error: --cell-size and --columns cannot be used together"},
        ParseCase{"CellSizeAfterColumns",
                  {"-w10", "a.jpg", "--cell-size=4"},
                  "usage error: --cell-size and --columns cannot be used together"},
        ParseCase{"IgnoreProfileAndOrientation",
                  {"--ignore-profile", "a.jpg", "--ignore-orientation"},
                  kDefaults + " ignore-orientation ignore-profile"},
        ParseCase{"IgnoreProfileTakesNoValue",
                  {"--ignore-profile=", "a.jpg"},
                  "usage error: --ignore-profile takes no value"},
        ParseCase{"HelpShort", {"-h"}, "help"},
        ParseCase{"HelpAfterAnInput", {"a.jpg", "--help"}, "help"},
        ParseCase{"HelpInAGroup", {"-qh"}, "help"}, ParseCase{"Version", {"--version"}, "version"},
        ParseCase{"Light", {"--light", "a.jpg"}, kDefaults + " light"},
        ParseCase{"LightWithATolerance",
                  {"--light", "--tolerance", "2.3", "a.jpg"},
                  kDefaults + " light tolerance=2.3"},
        ParseCase{"ToleranceAtTheUpperEnd",
                  {"--tolerance=10", "a.jpg", "--light"},
                  kDefaults + " light tolerance=10"},
        ParseCase{"ToleranceNeedsTheLightOrTheMailPage",
                  {"--tolerance", "1", "a.jpg"},
                  "usage error: --tolerance applies to the light and mail pages only: add "
                  "--light or --mail"},
        ParseCase{"MailWithATolerance",
                  {"--mail", "--tolerance=2.3", "--max-bytes", "100k", "a.jpg"},
                  kDefaults + " mail tolerance=2.3 max-bytes=100000"},
        ParseCase{"LightOrMailNotBoth",
                  {"--mail", "--light", "a.jpg"},
                  "usage error: --light and --mail cannot be used together"},
        ParseCase{"ToleranceAboveTen",
                  {"--light", "--tolerance", "10.5", "a.jpg"},
                  "usage error: --tolerance must be between 0 and 10"},
        ParseCase{"ToleranceNegative",
                  {"--light", "--tolerance=-1", "a.jpg"},
                  "usage error: --tolerance must be between 0 and 10"},
        ParseCase{"ToleranceNotANumber",
                  {"--light", "--tolerance", "2,3", "a.jpg"},
                  "usage error: --tolerance must be a number between 0 and 10, not \"2,3\""},
        ParseCase{"BudgetsWithAndWithoutUnits",
                  {"--max-bytes", "100k", "--max-cells=5000", "a.jpg"},
                  kDefaults + " max-bytes=100000 max-cells=5000"},
        ParseCase{"MaxBytesInMillions",
                  {"--light", "--max-bytes=2M", "a.jpg"},
                  kDefaults + " light max-bytes=2000000"},
        ParseCase{"MaxBytesWithAnUnknownUnit",
                  {"--max-bytes", "1G", "a.jpg"},
                  "usage error: --max-bytes must be a whole number of at least 1, with k or M "
                  "after it for thousands or millions, not \"1G\""},
        ParseCase{"MaxCellsZero",
                  {"--max-cells", "0", "a.jpg"},
                  "usage error: --max-cells must be a whole number of at least 1, not \"0\""},
        ParseCase{"MaxCellsTakeNoUnit",
                  {"--max-cells", "5k", "a.jpg"},
                  "usage error: --max-cells must be a whole number of at least 1, not \"5k\""},
        ParseCase{"MaxBytesAtTheLargest",
                  {"--max-bytes", "1125899906842624", "a.jpg"},
                  kDefaults + " max-bytes=1125899906842624"},
        ParseCase{"MaxBytesAboveTheLargestIsRefusedWithIt",
                  {"--max-bytes", "1125899906842625", "a.jpg"},
                  "usage error: --max-bytes must be at most 1125899906842624"},
        ParseCase{"MaxBytesInMillionsAboveTheLargest",
                  {"--max-bytes=1125899907M", "a.jpg"},
                  "usage error: --max-bytes must be at most 1125899906842624"},
        ParseCase{"MaxCellsBeyondEveryIntegerIsRefusedWithTheLargest",
                  {"--max-cells", "99999999999999999999999", "a.jpg"},
                  "usage error: --max-cells must be at most 1125899906842624"},
        // A long bad value is echoed as its first 40 characters and "...".
        ParseCase{"ALongBadValueIsCut",
                  {"--max-cells", std::string(40, '7') + "x" + std::string(5000, '7'), "a.jpg"},
                  "usage error: --max-cells must be a whole number of at least 1, not \"" +
                      std::string(40, '7') + "...\""},
        ParseCase{"AValueOfFortyCharactersIsWhole",
                  {"--cell-size", std::string(39, '1') + "x", "a.jpg"},
                  "usage error: --cell-size must be a number between 1 and 50, not \"" +
                      std::string(39, '1') + "x\""},
        ParseCase{"ALongValueIsCutBetweenCharacters",
                  {"--matte", std::string(39, '#') + "\xc3\xa9\xc3\xa9", "a.jpg"},
                  "usage error: --matte must be a colour #RRGGBB (six hex digits), not \"" +
                      std::string(39, '#') + "...\""},
        ParseCase{"ALongUnknownOptionIsCut",
                  {"--" + std::string(100, 'z'), "a.jpg"},
                  "usage error: unknown option \"--" + std::string(38, 'z') + "...\""},
        ParseCase{"MaxBytesMissing",
                  {"a.jpg", "--max-bytes"},
                  "usage error: --max-bytes needs a whole number"},
        ParseCase{"BudgetNotWithCellSize",
                  {"-c", "3", "--max-bytes", "1k", "a.jpg"},
                  "usage error: --max-bytes chooses the cell size: not with --cell-size or "
                  "--columns"},
        ParseCase{"BudgetNotWithColumns",
                  {"--max-cells", "100", "-w", "10", "a.jpg"},
                  "usage error: --max-cells chooses the cell size: not with --cell-size or "
                  "--columns"},
        ParseCase{"MaxWidthWithACellSizeAndABudget",
                  {"--mail", "--max-width", "600", "--max-bytes", "100k", "a.jpg"},
                  kDefaults + " mail max-bytes=100000 max-width=600"},
        ParseCase{"MaxWidthNotWithKeptTransparency",
                  {"--max-width=600", "--keep-transparent", "a.jpg"},
                  "usage error: --max-width cannot be used with --keep-transparent"},
        ParseCase{"MaxWidthZero",
                  {"--max-width", "0", "a.jpg"},
                  "usage error: --max-width must be between 1 and 10000000"},
        // Ranges: every option names itself and its range.
        ParseCase{"CellSizeZero",
                  {"-c", "0", "a.jpg"},
                  "usage error: --cell-size must be between 1 and 50"},
        ParseCase{"CellSizeAboveFifty",
                  {"--cell-size=51", "a.jpg"},
                  "usage error: --cell-size must be between 1 and 50"},
        ParseCase{"ColumnsZero",
                  {"--columns", "0", "a.jpg"},
                  "usage error: --columns must be between 1 and 65500"},
        ParseCase{"ColumnsAboveTheWidestPicture",
                  {"-w", "65501", "a.jpg"},
                  "usage error: --columns must be between 1 and 65500"},
        ParseCase{"ColumnsMissingAtTheEnd",
                  {"a.jpg", "-w"},
                  "usage error: --columns needs a number between 1 and 65500"},
        ParseCase{"SpacingNegative",
                  {"-s", "-1", "a.jpg"},
                  "usage error: --spacing must be between 0 and 10"},
        ParseCase{"PaddingAboveTen",
                  {"-p11", "a.jpg"},
                  "usage error: --padding must be between 0 and 10"},
        ParseCase{"NumberBeyondAnyInteger",
                  {"-c", "99999999999999999999", "a.jpg"},
                  "usage error: --cell-size must be between 1 and 50"},
        ParseCase{"NotANumber",
                  {"-c", "ten", "a.jpg"},
                  "usage error: --cell-size must be a number between 1 and 50, not \"ten\""},
        ParseCase{"NumberWithTrailingText",
                  {"--padding", "5px", "a.jpg"},
                  "usage error: --padding must be a number between 0 and 10, not \"5px\""},
        ParseCase{"EmptyNumber",
                  {"--spacing=", "a.jpg"},
                  "usage error: --spacing must be a number between 0 and 10, not \"\""},
        ParseCase{"NumberMissingAtTheEnd",
                  {"a.jpg", "-c"},
                  "usage error: --cell-size needs a number between 1 and 50"},
        ParseCase{"OutputMissingAtTheEnd",
                  {"a.jpg", "--output"},
                  "usage error: --output needs a file name"},
        ParseCase{"OutputEmpty", {"-o", "", "a.jpg"}, "usage error: --output needs a file name"},
        // Other mistakes.
        ParseCase{"UnknownShortOption", {"-x", "a.jpg"}, "usage error: unknown option \"-x\""},
        ParseCase{"UnknownLetterInAGroup", {"-qx", "a.jpg"}, "usage error: unknown option \"-x\""},
        ParseCase{"UnknownLongOption",
                  {"--colour=red", "a.jpg"},
                  "usage error: unknown option \"--colour\""},
        ParseCase{"AbbreviatedLongOption",
                  {"--cell", "4", "a.jpg"},
                  "usage error: unknown option \"--cell\""},
        ParseCase{
            "FlagWithAValue", {"--quiet=yes", "a.jpg"}, "usage error: --quiet takes no value"},
        ParseCase{"NoInput", {"-c", "4"}, "usage error: no input file given"},
        ParseCase{"NothingAtAll", {}, "usage error: no input file given"},
        // Many inputs.
        ParseCase{"InputsIntoAnOutputFolder",
                  {"-d", "pages", "a.jpg", "b.png", "--jobs=3", "c.webp"},
                  "convert a.jpg,b.png,c.webp to pages/ jobs=3 cell=1 spacing=0 padding=0"},
        ParseCase{"OneInputIntoAnOutputFolder",
                  {"--output-dir", "pages", "-j1", "a.jpg"},
                  "convert a.jpg to pages/ jobs=1 cell=1 spacing=0 padding=0"},
        ParseCase{"TwoInputsWithoutAFolder",
                  {"a.jpg", "b.jpg"},
                  "usage error: several input files need --output-dir"},
        ParseCase{"OutputWithSeveralInputs",
                  {"-o", "x.html", "a.jpg", "b.jpg", "c.jpg"},
                  "usage error: --output names the page of one input only; use --output-dir for "
                  "3 inputs"},
        ParseCase{"OutputWithAnOutputFolder",
                  {"-o", "x.html", "-d", "pages", "a.jpg"},
                  "usage error: --output and --output-dir cannot be used together"},
        ParseCase{"OutputFolderEmpty",
                  {"--output-dir=", "a.jpg"},
                  "usage error: --output-dir needs a folder name"},
        ParseCase{"JobsZero",
                  {"-j", "0", "-d", "p", "a.jpg"},
                  "usage error: --jobs must be between 1 and 256"},
        ParseCase{"JobsNotANumber",
                  {"-d", "p", "a.jpg", "--jobs", "all"},
                  "usage error: --jobs must be a number between 1 and 256, not \"all\""},
        // The page as a PNG.
        ParseCase{"PreviewAloneWritesNoPage",
                  {"--preview", "a.png", "a.jpg"},
                  "convert a.jpg to no page cell=1 spacing=0 padding=0 preview=a.png"},
        ParseCase{"PreviewBesideThePageScaled",
                  {"-o", "x.html", "--preview=-", "a.jpg", "--preview-width", "1000000"},
                  "convert a.jpg to x.html cell=1 spacing=0 padding=0 preview=- "
                  "preview-width=1000000"},
        ParseCase{"PreviewsIntoAFolder",
                  {"-d", "p", "--previews", "a.jpg", "b.jpg"},
                  "convert a.jpg,b.jpg to p/ cell=1 spacing=0 padding=0 previews"},
        ParseCase{"PreviewWithAFolder",
                  {"-d", "p", "--preview", "a.png", "a.jpg"},
                  "usage error: --preview names the PNG of one input only; use --previews with "
                  "--output-dir"},
        ParseCase{"PreviewsWithoutAFolder",
                  {"--previews", "a.jpg"},
                  "usage error: --previews needs --output-dir"},
        ParseCase{"PreviewWidthWithoutAPreview",
                  {"--preview-width", "300", "a.jpg"},
                  "usage error: --preview-width needs --preview or --previews"},
        ParseCase{"PreviewWidthZero",
                  {"--preview", "a.png", "--preview-width=0", "a.jpg"},
                  "usage error: --preview-width must be between 1 and 1000000"},
        ParseCase{"PreviewMissingAtTheEnd",
                  {"a.jpg", "--preview"},
                  "usage error: --preview needs a file name"},
        ParseCase{"PageAndPreviewBothOnStandardOutput",
                  {"-o", "-", "--preview", "-", "a.jpg"},
                  "usage error: --output and --preview cannot both be standard output"},
        ParseCase{"PageAndPreviewInOneFile",
                  {"-o", "x", "--preview", "x", "a.jpg"},
                  "usage error: --output and --preview cannot both be \"x\""},
        ParseCase{
            "MatteInUpperCase", {"--matte", "#10A0FF", "a.jpg"}, kDefaults + " matte=16,160,255"},
        ParseCase{"MatteInLowerCaseAttached",
                  {"--matte=#10a0ff", "a.jpg"},
                  kDefaults + " matte=16,160,255"},
        ParseCase{"KeepTransparentOverAMatte",
                  {"--light", "--keep-transparent", "--matte", "#102030", "a.jpg"},
                  kDefaults + " light matte=16,32,48 keep-transparent"},
        ParseCase{"MailOverAMatte",
                  {"--mail", "--matte", "#102030", "a.jpg"},
                  kDefaults + " mail matte=16,32,48"},
        ParseCase{"MailCannotKeepTransparency",
                  {"--mail", "--keep-transparent", "a.jpg"},
                  "usage error: --keep-transparent cannot be used with --mail: mail clients draw "
                  "cells without a colour poorly; the mail page lays transparency over --matte"},
        ParseCase{"MatteWithoutTheHash",
                  {"--matte", "102030", "a.jpg"},
                  "usage error: --matte must be a colour #RRGGBB (six hex digits), not \"102030\""},
        ParseCase{"FrameOfAnAnimation", {"--frame", "12", "a.jpg"}, kDefaults + " frame=12"},
        ParseCase{
            "FrameLastOfTheRange", {"--frame=1000000", "a.jpg"}, kDefaults + " frame=1000000"},
        ParseCase{"FrameCountsFrom1",
                  {"--frame", "0", "a.jpg"},
                  "usage error: --frame must be between 1 and 1000000"},
        ParseCase{"FrameNotANumber",
                  {"--frame", "last", "a.jpg"},
                  "usage error: --frame must be a number between 1 and 1000000, not \"last\""},
        ParseCase{"MatteOfThreeDigits",
                  {"--matte", "#FFF", "a.jpg"},
                  "usage error: --matte must be a colour #RRGGBB (six hex digits), not \"#FFF\""},
        ParseCase{
            "MatteNotHex",
            {"--matte", "#10203G", "a.jpg"},
            "usage error: --matte must be a colour #RRGGBB (six hex digits), not \"#10203G\""},
        ParseCase{
            "MatteWithASign",
            {"--matte", "#+10203", "a.jpg"},
            "usage error: --matte must be a colour #RRGGBB (six hex digits), not \"#+10203\""},
        ParseCase{"MatteMissingAtTheEnd",
                  {"a.jpg", "--matte"},
                  "usage error: --matte needs a colour #RRGGBB"},
        ParseCase{"KeepTransparentTakesNoValue",
                  {"--keep-transparent=yes", "a.jpg"},
                  "usage error: --keep-transparent takes no value"},
        ParseCase{"MistakeBeforeHelpWins",
                  {"--bogus", "--help"},
                  "usage error: unknown option \"--bogus\""}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// The default of #FFFFFF named here is the same white that Describe leaves out of its line, and
// the remark about --mail matches the usage error expected for "--mail --keep-transparent". A
// change to either behaviour has to be made in the usage text, here and in the table.
TEST(UsageTextTest, NamesTheMatteAndKeepingTransparency) {
  // The adjacent literals form one string, so the passage must appear without a gap, with the same
  // line breaks and indentation; realigning the option column is enough to fail the test. find
  // gives npos when the passage is missing, and the whole usage text is then printed to show what
  // stands there instead.
  EXPECT_NE(UsageText().find(
                "      --matte #RRGGBB  what transparent and half-transparent pixels are laid\n"
                "                      over (default #FFFFFF, the page's white)\n"
                "      --keep-transparent  cells whose pixel is fully transparent get no colour,\n"
                "                      so what is behind the table shows (not with --mail:\n"
                "                      mail clients draw such cells poorly)\n"),
            std::string::npos)
      << UsageText();
}

// The three lines are searched for as one passage, so --columns must directly follow --cell-size
// and no option can be placed between them. The limits 50 and 65500 are also checked by the rows
// that refuse 51 and 65501, and "not with -c" by the two rows that combine the options, so a new
// range or rule must be changed in both places.
TEST(UsageTextTest, NamesColumnsBesideTheCellSize) {
  EXPECT_NE(
      UsageText().find("  -c, --cell-size N   cell edge in pixels, 1 to 50 (default 1)\n"
                       "  -w, --columns N     the smallest cell size giving at most N columns\n"
                       "                      (1 to 65500; not with -c)\n"),
      std::string::npos)
      << UsageText();
}

}  // namespace
}  // namespace mosaiku::cli
