// Pages of a picture that keeps its fully transparent pixels in a mask: such
// cells lose their colour and nothing else; the mail page keeps its colours.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/ReadAheadRows.h"

namespace mosaiku {
namespace {

using testing_support::SkyAndGrass;
using IsTransparent = std::function<bool(int x, int y)>;

// The picture with a mask where `transparent` says so; those pixels hold
// `matte`, as a load that lays them over it leaves them.
Picture Masked(const Picture& source, const IsTransparent& transparent,
               TColor matte = MakeColor(255, 255, 255)) {
  Picture picture = Picture::CreateLike(source, source.Width(), source.Height());
  picture.AddTransparencyMask();
  for (int y = 0; y < picture.Height(); ++y) {
    CopyPictureRow({&source, y}, picture, y);
    for (int x = 0; x < picture.Width(); ++x) {
      if (transparent(x, y)) {
        picture.MaskRow(y)[x] = 1;
        std::uint8_t* rgb = picture.Row(y) + 3 * x;
        rgb[0] = RedOf(matte);
        rgb[1] = GreenOf(matte);
        rgb[2] = BlueOf(matte);
      }
    }
  }
  return picture;
}

std::string TodaysPage(RowSource& rows, const TableSettings& settings) {
  std::ostringstream page;
  OstreamSink sink(page);
  WriteHtmlTable(rows, settings, sink);
  return page.str();
}

std::string TodaysPage(const Picture& picture, const TableSettings& settings) {
  WholePictureRows rows(picture);
  return TodaysPage(rows, settings);
}

std::string MergedPage(const Picture& picture, const LightSettings& settings) {
  std::ostringstream page;
  OstreamSink sink(page);
  WriteLightPage(picture, settings, sink);
  return page.str();
}

// `page` with the line of every cell whose centre is transparent in
// `picture` replaced by a cell without a colour.
std::string WithUncolouredCells(const std::string& page, const Picture& picture, int cellSize) {
  const int columns = CellCount(picture.Width(), cellSize);
  const std::string uncoloured = "<td width=" + std::to_string(cellSize) + ">  </td>";
  std::istringstream lines(page);
  std::string line;
  std::string expected;
  int cell = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("<td")) {
      const int x = cell % columns * cellSize + cellSize / 2;
      const int y = cell / columns * cellSize + cellSize / 2;
      if (picture.IsTransparent(x, y)) {
        line = uncoloured + "\r";
      }
      ++cell;
    }
    expected += line + "\n";
  }
  return expected;
}

struct TodaysPageCase {
  std::string name;
  TableSettings settings;
  IsTransparent transparent;
};

void PrintTo(const TodaysPageCase& c, std::ostream* out) {
  *out << c.name;
}

class KeptTransparencyOnTodaysPage : public testing::TestWithParam<TodaysPageCase> {};

TEST_P(KeptTransparencyOnTodaysPage, LeavesExactlyTheTransparentCellsUncoloured) {
  const Picture source = SkyAndGrass(23, 17);
  const Picture masked = Masked(source, GetParam().transparent);
  const TableSettings& settings = GetParam().settings;
  const std::string opaquePage =
      TodaysPage(Masked(source, [](int, int) { return false; }), settings);

  const std::string page = TodaysPage(masked, settings);
  WholePictureRows whole(masked);
  ReadAheadRows readAhead(whole, RowsSampledBy(settings));

  // A mask without a transparent pixel changes nothing.
  EXPECT_EQ(opaquePage, TodaysPage(source, settings));
  EXPECT_EQ(page, WithUncolouredCells(TodaysPage(source, settings), masked, settings.CellSize));
  EXPECT_EQ(TodaysPage(readAhead, settings), page);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KeptTransparencyOnTodaysPage,
    testing::Values(TodaysPageCase{"RightHalfAtCellSizeOne",
                                   {.CellSize = 1},
                                   [](int x, int) { return x >= 12; }},
                    TodaysPageCase{"ScatteredWithSpacingAndPadding",
                                   {.CellSize = 3, .Spacing = 2, .Padding = 1},
                                   [](int x, int y) { return (x * 7 + y * 3) % 5 == 0; }},
                    // The last row and column of cells sample outside the picture: white as ever.
                    TodaysPageCase{"PartialCellsAtTheEdges",
                                   {.CellSize = 4},
                                   [](int x, int y) { return x >= 16 || y >= 12; }}),
    [](const auto& info) { return info.param.name; });

// White cells beside transparent ones: both would be white, but only cells
// without a colour merge with cells without a colour, whatever the tolerance.
TEST(KeptTransparencyOnTheLightPage, MergesTransparentCellsOnlyWithEachOther) {
  Picture white = Picture::CreateRgb(4, 2);
  for (int y = 0; y < 2; ++y) {
    std::fill_n(white.Row(y), white.RowBytes(), 0xFF);
  }
  // W W T T
  // W W T W
  const Picture masked = Masked(white, [](int x, int y) { return x == 2 || (x == 3 && y == 0); });
  const std::string expectedBand =
      "<tr><td colspan=2 rowspan=2 bgcolor=FFFFFF><td colspan=2>\r\n"
      "<tr><td><td bgcolor=FFFFFF>\r\n";

  for (const double tolerance : {0.0, 10.0}) {
    SCOPED_TRACE(tolerance);
    const std::string page = MergedPage(masked, {.table = {.CellSize = 1}, .Tolerance = tolerance});
    EXPECT_NE(page.find(expectedBand), std::string::npos) << page;
  }
}

// Mail clients draw cells without a colour poorly: the mail page keeps the
// colour the pixels were laid over.
TEST(KeptTransparencyOnTheMailPage, KeepsEveryCellsColour) {
  const Picture source = SkyAndGrass(23, 17);
  const Picture masked = Masked(
      source, [](int x, int) { return x < 9; }, MakeColor(0x10, 0x20, 0x30));
  const LightSettings mail{.table = {.CellSize = 2, .Padding = 1}, .Markup = PageMarkup::Mail};

  Picture colours = Picture::CreateRgb(masked.Width(), masked.Height());
  for (int y = 0; y < masked.Height(); ++y) {
    CopyPictureRow({&masked, y}, colours, y);
  }

  EXPECT_EQ(MergedPage(masked, mail), MergedPage(colours, mail));
}

// A browser draws a cell without a colour in the page's white, and so does
// the drawing unless asked otherwise.
TEST(KeptTransparencyInTheDrawing, ShowsThePagesWhite) {
  const TColor matte = MakeColor(0x10, 0x20, 0x30);
  Picture flat = Picture::CreateRgb(2, 1);
  std::fill_n(flat.Row(0), flat.RowBytes(), 0x40);
  const Picture masked = Masked(
      flat, [](int x, int) { return x == 1; }, matte);
  const TableSettings table{.CellSize = 1};
  const PageGeometry geometry = GeometryOf(2, 1, table);
  const LightPageCells light(masked, {.table = table});
  const SampledCells today(masked, 1);

  for (const PageCells* cells : std::initializer_list<const PageCells*>{&today, &light}) {
    EXPECT_EQ(PagePixel(*cells, geometry, PageGeometry::kBodyMargin, PageGeometry::kBodyMargin),
              MakeColor(0x40, 0x40, 0x40));
    EXPECT_EQ(PagePixel(*cells, geometry, PageGeometry::kBodyMargin + 1, PageGeometry::kBodyMargin),
              kPageWhite);
    std::vector<std::uint32_t> pixels(2);
    DrawPage(*cells, geometry, {.scale = 1, .left = 8, .top = 8, .width = 2, .height = 1}, pixels);
    EXPECT_EQ(pixels[1], 0xFFFFFFFFu);
    // A window that lays a checkerboard under the page asks for such cells
    // transparent; every other pixel stays as drawn.
    DrawPage(*cells, geometry, {.scale = 1, .left = 7, .top = 8, .width = 2, .height = 1}, pixels,
             0);
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);  // the body's margin
    EXPECT_EQ(pixels[1], 0xFF404040u);
    DrawPage(*cells, geometry, {.scale = 1, .left = 9, .top = 8, .width = 2, .height = 1}, pixels,
             0);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace mosaiku
