// mosaiku-convert --preview: the page as the browser draws it, as a PNG, read
// back with libpng and compared with core's drawing of the same page.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "mosaiku/cli/PagePreview.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::ProgramRun;
using testing_support::RunProgram;

const fs::path kConverter = MOSAIKU_CONVERTER;

using mosaiku::testing_support::ReadAll;
using mosaiku::testing_support::WriteFile;

// An empty `error` means that the whole picture was decoded. Check it before the pixels, which may
// be missing or incomplete otherwise.
struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, as DrawPage gives them
  std::string error;
};

// libpng's simplified reader, which reports errors without a longjmp of ours.
DecodedPng DecodePng(const std::string& bytes) {
  DecodedPng decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    decoded.error = image.message;
    return decoded;
  }
  // Must be set between the two read calls: the first fills in the file's own format, the second
  // converts to the one found here.
  image.format = PNG_FORMAT_BGRA;  // in memory, little-endian: 0xAARRGGBB
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  // Widened before multiplying, so that the product is not cut to 32 bits.
  decoded.pixels.resize(std::size_t{image.width} * image.height);
  // Stride 0 asks for rows without gaps, which matches the one value per pixel reserved above. No
  // background colour is passed because the chosen format keeps the alpha channel.
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
    decoded.error = image.message;
  }
  // Needed on both paths: it may be called at any time once the image is set up, so a failed read
  // ends here too.
  png_image_free(&image);
  return decoded;
}

// The page of today's cells, or the light page's at a tolerance, drawn from
// the whole picture.
std::vector<std::uint32_t> DrawnByCore(const fs::path& photo, const TableSettings& settings,
                                       std::optional<double> lightTolerance,
                                       std::optional<int> width, int& viewWidth, int& viewHeight) {
  const Picture picture = LoadPictureFile(photo, 24);
  std::unique_ptr<PageCells> pageCells;
  if (lightTolerance) {
    pageCells = std::make_unique<LightPageCells>(picture, LightSettings{settings, *lightTolerance});
  } else {
    // Sampling depends on the cell size alone; spacing and padding enter through the geometry
    // below.
    pageCells = std::make_unique<SampledCells>(picture, settings.CellSize);
  }
  const PageCells& cells = *pageCells;
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), settings);
  // The view's size comes from the same function the command line's header offers, with an empty
  // `width` leaving the choice to it. The caller gets the size back through the two references, to
  // compare it with the PNG's.
  const PageView view = cli::PreviewView(geometry, width);
  viewWidth = view.width;
  viewHeight = view.height;
  std::vector<std::uint32_t> pixels(std::size_t(view.width) * view.height);
  DrawPage(cells, geometry, view, pixels);
  return pixels;
}

// Runs the real program in a folder of its own for each test. Relative paths in the arguments
// therefore name files in folder_, which is also where the tests look for results.
class ConverterPreview : public testing::Test {
 protected:
  void SetUp() override {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test is named like "AreCoresDrawingOfThePage/OneToOneAlone"; left in, the
    // slash would make a nested folder of it.
    std::replace(test.begin(), test.end(), '/', '-');
    folder_ =
        fs::temp_directory_path() / ("mosaiku-preview-" + std::to_string(::getpid()) + "-" + test);
    // An earlier process with the same number may have left a folder behind, and its files would
    // confuse the tests that check what does not exist.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The sizes leave partial cells at the edges: 41 rows at cell size 3 leave 2 over, 31 columns
    // at cell size 4 leave 3. Both photos share the base name "photo", which the folder test
    // relies on for its clash.
    WriteFile(folder_ / "photo.jpg", MakeJpeg({.name = "photo", .width = 39, .height = 41}));
    WriteFile(folder_ / "photo.png",
              MakePng({.name = "png", .colourType = 6, .width = 31, .height = 19}).bytes);
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Run(const std::vector<std::string>& arguments, const fs::path& stdoutPath = {}) {
    return RunProgram(kConverter, arguments, folder_, stdoutPath);
  }

  fs::path folder_;
};

// One run described twice: `arguments` go to the program, while `settings`, `width` and
// `lightTolerance` tell core how to draw the same page. They must agree, as "-c 3 -s 2 -p 1" does
// with {.CellSize = 3, .Spacing = 2, .Padding = 1}.
struct PreviewCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string input;
  TableSettings settings;
  std::optional<int> width;
  std::string png;   // where the PNG lands, "-" for standard output
  std::string page;  // where the page lands; empty: no page is written
  // Empty selects today's page, whereas 0.0 selects the light page with no tolerance, so the two
  // are not interchangeable.
  std::optional<double> lightTolerance = std::nullopt;  // the light page's
};

// GoogleTest finds this by the argument's type and shows the case's name in place of its bytes.
void PrintTo(const PreviewCase& c, std::ostream* out) {
  *out << c.name;
}

// ConverterPreview is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PreviewPixels : public ConverterPreview, public testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewPixels, AreCoresDrawingOfThePage) {
  const PreviewCase& c = GetParam();

  const ProgramRun run = Run(c.arguments);

  // Stops here on failure, since there would be no PNG worth decoding.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const DecodedPng png = DecodePng(c.png == "-" ? run.out : ReadAll(folder_ / c.png));
  ASSERT_EQ(png.error, "");
  int width = 0, height = 0;
  const std::vector<std::uint32_t> drawn =
      DrawnByCore(folder_ / c.input, c.settings, c.lightTolerance, c.width, width, height);
  // Sizes are compared before pixels, as two pictures of different shape can hold equally many
  // pixels.
  ASSERT_EQ(png.width, width);
  ASSERT_EQ(png.height, height);
  // Compared inside EXPECT_TRUE so that a mismatch prints one sentence and not the contents of
  // both pixel vectors.
  EXPECT_TRUE(png.pixels == drawn) << "the PNG's pixels differ from core's drawing";
  if (c.page.empty()) {
    EXPECT_FALSE(fs::exists(folder_ / "Photo.html"));
  } else {
    std::ostringstream page;
    const Picture picture = LoadPictureFile(folder_ / c.input, 24);
    if (c.lightTolerance) {
      OstreamSink sink(page);
      WriteLightPage(picture, {c.settings, *c.lightTolerance}, sink);
    } else {
      WriteHtmlTable(picture, c.settings, page);
    }
    // The page beside a preview must equal core's own output byte for byte, so drawing the PNG may
    // not alter it.
    EXPECT_EQ(ReadAll(folder_ / c.page), page.str());
  }
}

// Each name ends up in the test's name and its folder's, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, PreviewPixels,
    testing::Values(
        PreviewCase{"OneToOneAlone",
                    {"-c", "3", "-s", "2", "-p", "1", "--preview", "page.png", "photo.jpg"},
                    "photo.jpg",
                    {.CellSize = 3, .Spacing = 2, .Padding = 1},
                    std::nullopt,
                    "page.png",
                    ""},
        PreviewCase{"OneToOneBesideThePage",
                    {"-c", "13", "-p", "10", "-o", "page.html", "--preview=page.png", "photo.png"},
                    "photo.png",
                    {.CellSize = 13, .Padding = 10},
                    std::nullopt,
                    "page.png",
                    "page.html"},
        PreviewCase{"ThumbnailOfEveryCell",
                    {"--preview-width", "57", "--preview", "small.png", "photo.jpg"},
                    "photo.jpg",
                    {},
                    57,
                    "small.png",
                    ""},
        PreviewCase{"EnlargedToStandardOutput",
                    {"-c", "4", "-s", "10", "-p", "10", "--preview-width", "1001", "--preview", "-",
                     "photo.png"},
                    "photo.png",
                    {.CellSize = 4, .Spacing = 10, .Padding = 10},
                    1001,
                    "-",
                    ""},
        // The light page's PNG is drawn band by band as its page is written;
        // it must be the drawing of the whole picture's light page.
        PreviewCase{"LightBesideItsPage",
                    {"--light", "--tolerance", "5", "-o", "page.html", "--preview", "page.png",
                     "photo.jpg"},
                    "photo.jpg",
                    {},
                    std::nullopt,
                    "page.png",
                    "page.html",
                    5.0},
        PreviewCase{"LightThumbnailAlone",
                    {"-c", "2", "-p", "1", "--light", "--preview-width", "30", "--preview",
                     "small.png", "photo.png"},
                    "photo.png",
                    {.CellSize = 2, .Padding = 1},
                    30,
                    "small.png",
                    "",
                    0.0}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

TEST_F(ConverterPreview, FolderGetsAPngBesideEveryPage) {
  // Both inputs lose their extension and map to out/photo.html, so the whole command is refused as
  // a usage error with status 2.
  const ProgramRun run =
      Run({"-q", "-d", "out", "--previews", "--preview-width", "40", "photo.jpg", "photo.png"});

  EXPECT_EQ(run.status, 2) << "photo.jpg and photo.png name the same page";
  EXPECT_EQ(run.err,
            "mosaiku-convert: \"photo.jpg\" and \"photo.png\" would both be written to \"out/"
            "photo.html\"\nTry 'mosaiku-convert --help' for more information.\n");

  fs::create_directory(folder_ / "two");
  // Only the last extension is dropped and the input's folder is not carried over:
  // two/small.photo.png becomes out/small.photo.html and out/small.photo.png.
  fs::copy_file(folder_ / "photo.png", folder_ / "two" / "small.photo.png");
  const ProgramRun batch = Run({"-q", "-d", "out", "--previews", "--preview-width", "40",
                                "photo.jpg", "two/small.photo.png"});

  ASSERT_EQ(batch.status, 0) << batch.err;
  for (const char* name : {"photo", "small.photo"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(folder_ / "out" / (std::string(name) + ".html")));
    const DecodedPng png = DecodePng(ReadAll(folder_ / "out" / (std::string(name) + ".png")));
    EXPECT_EQ(png.error, "");
    // The one --preview-width applies to both pictures, although their shapes differ.
    EXPECT_EQ(png.width, 40);
  }
}

// A file of a few hundred bytes whose page, 17 pixels wide, scaled to a
// million pixels wide would be millions of pixels high: refused before
// anything is written, the page beside it included.
TEST_F(ConverterPreview, PngBeyondTheMemoryBudgetIsRefusedBeforeAnythingIsWritten) {
  WriteFile(folder_ / "thin.png",
            MakePng({.name = "thin", .colourType = 2, .width = 1, .height = 100}).bytes);

  const ProgramRun run = Run(
      {"-o", "page.html", "--preview", "thin-page.png", "--preview-width", "1000000", "thin.png"});

  EXPECT_EQ(run.status, 1);
  // The page is 17 by 116 pixels, one cell by 100 with 16 added each way. Scaled to the width
  // asked for, 1000000 * 116 / 17 = 6823529.4, rounded up to 6823530.
  EXPECT_EQ(run.err,
            "mosaiku-convert: Not enough memory for a preview of 1000000 x 6823530 pixels.\n");
  EXPECT_FALSE(fs::exists(folder_ / "page.html"));
  EXPECT_FALSE(fs::exists(folder_ / "thin-page.png"));
}

// The page and its PNG take their names together: a PNG that cannot be
// written leaves the page as it was.
TEST_F(ConverterPreview, PngThatCannotBeWrittenKeepsThePreviousPage) {
  // The unnamed stream closes at the end of the statement, so the old text is on disk before the
  // program starts.
  std::ofstream(folder_ / "page.html") << "old page";

  // The folder "missing" does not exist, so creating the PNG fails while page.html itself could be
  // written.
  const ProgramRun run = Run({"-o", "page.html", "--preview", "missing/page.png", "photo.jpg"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mosaiku-convert: Cannot create file \"" +
                         (folder_ / "missing/page.png").string() +
                         "\". No such file or directory.\n");
  EXPECT_EQ(ReadAll(folder_ / "page.html"), "old page");
}

// A full disk fails the PNG inside libpng's writing: its message, not a crash
// and not a success.
TEST_F(ConverterPreview, PngOnAFullDiskFails) {
  // On Linux this device opens normally and fails every write for lack of space, so the error
  // comes later than in the test above, during the writing. The message is expected even with -q.
  const ProgramRun run = Run({"-q", "--preview", "/dev/full", "photo.jpg"});

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "mosaiku-convert: Cannot write file \"/dev/full\". No space left on device.\n");
}

}  // namespace
}  // namespace mosaiku
