// HEIF files that are cut short, damaged or declare another size than they
// hold: each ends in "HEIF error: <libheif's reason>" or, for a size beyond
// the memory budget, the memory refusal, and no picture comes out. And the
// format is told by the file's `ftyp` box alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "HeifFixtures.h"
#include "LoadOutcome.h"
#include "mosaiku/loading/PictureFormat.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::HeifFixture;
using testing_support::MakeHeif;
using testing_support::MakeHeifGrid;
using testing_support::OutcomeOf;
using testing_support::WithDeclaredHeifSize;
using testing_support::WithGarbledCodedData;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kGibibyte = std::size_t{1} << 30;

// Sides of 64: one coded picture, whose `ispe` box is its whole declared size.
Bytes OneCodedPicture() {
  return MakeHeif({.name = "square", .width = 64, .height = 64});
}

class CutHeif : public testing::TestWithParam<HeifFixture> {};

// Wherever the file breaks off, the load fails whole with libheif's reason.
TEST_P(CutHeif, AtEveryTenthFailsWithLibheifsReason) {
  const Bytes heif = MakeHeif(GetParam());
  for (int tenth = 1; tenth < 10; ++tenth) {
    SCOPED_TRACE("cut at tenth " + std::to_string(tenth));
    const std::string outcome =
        OutcomeOf(Bytes(heif.begin(), heif.begin() + static_cast<long>(heif.size() * tenth / 10)));
    EXPECT_TRUE(outcome.starts_with("HEIF error: ")) << outcome;
  }
  EXPECT_TRUE(OutcomeOf(heif).starts_with("picture ")) << "the whole file loads";
}

INSTANTIATE_TEST_SUITE_P(HeicAndAvif, CutHeif,
                         testing::Values(HeifFixture{.name = "Heic", .colourType = 6},
                                         HeifFixture{
                                             .name = "Avif", .colourType = 6, .avif = true}),
                         [](const auto& info) { return info.param.name; });

TEST(DamagedHeif, EndsInLibheifsReason) {
  const Bytes heif = OneCodedPicture();
  EXPECT_EQ(OutcomeOf(WithGarbledCodedData(heif)),
            "HEIF error: Invalid input: Unspecified: NAL stream was rejected because a NAL unit "
            "size is invalid");

  // The decoder's configuration (the hvcC box) wiped.
  Bytes noConfiguration = heif;
  const std::string_view hvcC = "hvcC";
  std::fill_n(
      std::search(noConfiguration.begin(), noConfiguration.end(), hvcC.begin(), hvcC.end()) + 4, 36,
      0);
  EXPECT_EQ(OutcomeOf(noConfiguration),
            "HEIF error: Decoder plugin generated an error: Unspecified");

  Bytes noMeta = heif;
  const std::string_view meta = "meta";
  std::search(noMeta.begin(), noMeta.end(), meta.begin(), meta.end())[0] = 'n';
  EXPECT_EQ(OutcomeOf(noMeta), "HEIF error: Invalid input: No 'meta' box");
}

// A header may declare a picture of a billion pixels in a few bytes: it is
// refused before anything is decoded. libheif itself refuses sides above
// 32768 before the size reaches us.
TEST(DeclaredHeifSize, BeyondTheBudgetIsRefusedBeforeTheDecode) {
  EXPECT_EQ(OutcomeOf(WithDeclaredHeifSize(OneCodedPicture(), 30000, 30000), kGibibyte),
            "Not enough memory for a picture of 30000 x 30000 pixels");
  EXPECT_EQ(OutcomeOf(MakeHeif({.name = "small", .width = 40, .height = 30}), 40 * 30 * 4),
            "Not enough memory for a picture of 40 x 30 pixels");
}

// Within the budget, the coded picture is found not to be what the header says.
TEST(DeclaredHeifSize, OtherThanTheCodedPictureIsDamage) {
  const Bytes heif = OneCodedPicture();
  EXPECT_EQ(OutcomeOf(WithDeclaredHeifSize(heif, 2000, 1500)),
            "HEIF error: the picture is 64 x 64 pixels, not the 2000 x 1500 its header declares");
  EXPECT_EQ(OutcomeOf(WithDeclaredHeifSize(heif, 5, 5)),
            "HEIF error: the picture is 64 x 64 pixels, not the 5 x 5 its header declares");
  EXPECT_EQ(OutcomeOf(WithDeclaredHeifSize(heif, 0, 0)),
            "HEIF error: the header declares a picture of 0 x 0 pixels");
}

// A grid declares its size apart from its tiles': a few hundred bytes may
// declare 30000 x 30000 pixels over one small tile, which libheif would lay
// into a picture of that size, black but for the tile. Such a grid is refused
// before anything is decoded, however large the budget.
TEST(HostileHeifGrid, WhoseTilesDoNotCoverItIsRefused) {
  constexpr std::size_t kAnyBudget = std::size_t{1} << 42;
  EXPECT_EQ(OutcomeOf(MakeHeifGrid({.width = 30000, .height = 30000}), kAnyBudget),
            "HEIF error: a grid of 1 x 1 tiles of 64 x 64 pixels does not cover the 30000 x "
            "30000 it declares");
  EXPECT_EQ(OutcomeOf(MakeHeifGrid({.width = 20000, .height = 20000}), kAnyBudget),
            "HEIF error: a grid of 1 x 1 tiles of 64 x 64 pixels does not cover the 20000 x "
            "20000 it declares");
  // One row of pixels short.
  EXPECT_EQ(OutcomeOf(MakeHeifGrid({.rows = 2, .columns = 2, .width = 128, .height = 129})),
            "HEIF error: a grid of 2 x 2 tiles of 64 x 64 pixels does not cover the 128 x 129 "
            "it declares");
  EXPECT_EQ(OutcomeOf(MakeHeifGrid(
                {.rows = 2, .columns = 2, .width = 100, .height = 100, .tilesNamed = 3})),
            "HEIF error: the grid has 2 x 2 cells but names 3 tiles");
}

// The memory rule weighs the tiles libheif will decode, not the size the
// grid's `ispe` box claims.
TEST(HostileHeifGrid, IsWeighedByItsTiles) {
  const Bytes grid = MakeHeifGrid(
      {.rows = 2, .columns = 2, .width = 128, .height = 128, .ispeWidth = 16, .ispeHeight = 16});
  constexpr std::size_t kBudgetOfTheClaim = 100'000;  // 16 x 16 pixels fit, 128 x 128 do not
  EXPECT_EQ(OutcomeOf(grid, kBudgetOfTheClaim),
            "Not enough memory for a picture of 128 x 128 pixels");
  EXPECT_EQ(OutcomeOf(grid),
            "HEIF error: the picture is 128 x 128 pixels, not the 16 x 16 its header declares");
  // 10 x 10 tiles shown as one 64 x 64 picture: the refusal names what they make.
  EXPECT_EQ(OutcomeOf(MakeHeifGrid({.rows = 10, .columns = 10}), kBudgetOfTheClaim),
            "Not enough memory for a picture of 640 x 640 pixels");
}

// Grids that the reading of their boxes must take as libheif takes them:
// past junk after the last box or a cut `mdat` box, from the last of two
// `meta` boxes, and with tiles placed by the size they declare but laid as
// coded. Each ends as libheif would decode it, or refused before decoding.
struct OddGrid {
  std::string name;
  testing_support::HeifGridFixture grid;
  std::string outcome;
};

class OddHeifGrid : public testing::TestWithParam<OddGrid> {};

TEST_P(OddHeifGrid, EndsAsLibheifReadsIt) {
  constexpr std::size_t kAnyBudget = std::size_t{1} << 42;
  EXPECT_EQ(OutcomeOf(MakeHeifGrid(GetParam().grid), kAnyBudget), GetParam().outcome);
}

using testing_support::GridFileOddity;
const std::string kUncoveredGrid =
    "HEIF error: a grid of 1 x 1 tiles of 64 x 64 pixels does not cover the 20000 x 20000 it "
    "declares";
INSTANTIATE_TEST_SUITE_P(
    FromAOneTileGrid, OddHeifGrid,
    testing::Values(
        OddGrid{"JunkAfterTheLastBox",
                {.width = 20000, .height = 20000, .oddity = GridFileOddity::kByteAfterTheLastBox},
                kUncoveredGrid},
        OddGrid{"MdatPastTheEnd",
                {.width = 20000, .height = 20000, .oddity = GridFileOddity::kMdatPastTheEnd},
                kUncoveredGrid},
        OddGrid{"GridMetaLast",
                {.width = 20000, .height = 20000, .oddity = GridFileOddity::kTileMetaBefore},
                kUncoveredGrid},
        OddGrid{"TileMetaLast",
                {.width = 20000, .height = 20000, .oddity = GridFileOddity::kTileMetaAfter},
                "picture 64 x 64"},
        OddGrid{"TilesReferencedInsideAnotherReference",
                {.oddity = GridFileOddity::kDimgInsideAnotherReference},
                "picture 64 x 64"},
        OddGrid{"AlphaGrid", {.alphaWidth = 64, .alphaHeight = 64}, "picture 64 x 64"},
        // libheif lays an alpha plane of the picture's declared size over it,
        // whatever size the alpha plane's grid makes.
        OddGrid{
            "AlphaGridDeclaringMore", {.alphaWidth = 20000, .alphaHeight = 20000}, kUncoveredGrid},
        OddGrid{"TileDeclaredLarger",
                {.width = 20000, .height = 20000, .tileWidth = 20000, .tileHeight = 20000},
                "HEIF error: a tile of the grid is coded at 64 x 64 pixels, not the 20000 x "
                "20000 it declares"},
        // Placed 32 pixels apart, the tiles would overlap, laid in whichever
        // order libheif's threads finish.
        OddGrid{"TilesOverlapping",
                {.rows = 2, .columns = 2, .tileWidth = 32, .tileHeight = 32},
                "HEIF error: a tile of the grid is coded at 64 x 64 pixels, not the 32 x 32 it "
                "declares"},
        OddGrid{"TilesOverlappingBehindAnIdentity",
                {.rows = 2,
                 .columns = 2,
                 .tileWidth = 32,
                 .tileHeight = 32,
                 .oddity = GridFileOddity::kShownThroughIdentity},
                "HEIF error: a tile of the grid is coded at 64 x 64 pixels, not the 32 x 32 it "
                "declares"},
        OddGrid{"BehindAnIdentity",
                {.rows = 2,
                 .columns = 3,
                 .width = 150,
                 .height = 100,
                 .oddity = GridFileOddity::kShownThroughIdentity},
                "picture 150 x 100"}),
    [](const auto& info) { return info.param.name; });

// Files that libheif reads otherwise than a mirror of its reading easily
// does, each of which once passed the check: a last `meta` box that libheif
// fails to read, a description after an extent of length 0, NAL units too
// short for their header, and tens of thousands of tiles.
const std::string kUncoveredByOneTile =
    "HEIF error: a grid of 1 x 1 tiles of 64 x 64 pixels does not cover the 2000 x 2000 it "
    "declares";
const std::string kTileSizeUntold = "HEIF error: the coded size of the grid's tiles cannot be told";
INSTANTIATE_TEST_SUITE_P(
    ReadAsLibheifReadsThem, OddHeifGrid,
    testing::Values(
        OddGrid{"MetaTail",
                {.width = 2000, .height = 2000, .oddity = GridFileOddity::kMetaTail},
                kUncoveredByOneTile},
        OddGrid{"TilesOverlappingBeforeAMetaTail",
                {.rows = 2,
                 .columns = 2,
                 .tileWidth = 32,
                 .tileHeight = 32,
                 .oddity = GridFileOddity::kMetaTail},
                "HEIF error: a tile of the grid is coded at 64 x 64 pixels, not the 32 x 32 it "
                "declares"},
        OddGrid{"MetaTailOverAGoodGrid",
                {.rows = 2,
                 .columns = 3,
                 .width = 150,
                 .height = 100,
                 .oddity = GridFileOddity::kMetaTail},
                "picture 150 x 100"},
        OddGrid{"DescriptionAfterAnEmptyExtent",
                {.width = 2000,
                 .height = 2000,
                 .oddity = GridFileOddity::kDescriptionAfterAnEmptyExtent},
                kUncoveredByOneTile},
        OddGrid{"GoodDescriptionAfterAnEmptyExtent",
                {.rows = 2,
                 .columns = 2,
                 .width = 100,
                 .height = 128,
                 .oddity = GridFileOddity::kDescriptionAfterAnEmptyExtent},
                "picture 100 x 128"},
        OddGrid{"OneByteNalInData", {.oddity = GridFileOddity::kOneByteNalInData}, kTileSizeUntold},
        OddGrid{"OneByteNalInConfiguration",
                {.oddity = GridFileOddity::kOneByteNalInConfiguration},
                kTileSizeUntold},
        // Tiles may share their data, read once; but data that, read for each
        // tile, would take more than the file, is not read over and over.
        OddGrid{"TileDataReadOverAndOver",
                {.rows = 2, .columns = 2, .oddity = GridFileOddity::kTileDataRepeated},
                kTileSizeUntold},
        // 255 x 255 cells naming one tile of 20 MB: refused from the boxes alone.
        OddGrid{"ManyTiles",
                {.rows = 255,
                 .columns = 255,
                 .tileItems = 1,
                 .tileWidth = 4096,
                 .tileHeight = 4096,
                 .fillerBytes = 20 << 20},
                "Not enough memory for a picture of 1044480 x 1044480 pixels"}),
    [](const auto& info) { return info.param.name; });

// Tiles that share their data, as in a grid of 255 x 255 cells of one tile,
// have it read once: the grid is refused by the memory rule it meets.
TEST(HostileHeifGrid, OfManyTilesSharingTheirDataMeetsTheMemoryRule) {
  const Bytes grid =
      MakeHeifGrid({.rows = 255, .columns = 255, .tileItems = 3, .fillerBytes = 1 << 20});
  EXPECT_EQ(OutcomeOf(grid, kGibibyte), "Not enough memory for a picture of 16320 x 16320 pixels");
}

// An overlay is decoded onto a canvas of the size its description gives:
// one declaring another size than its `ispe` box is refused before decoding,
// however large the budget; one of the size it declares loads.
TEST(HostileHeifOverlay, WhoseCanvasIsNotItsDeclaredSizeIsRefused) {
  constexpr std::size_t kAnyBudget = std::size_t{1} << 42;
  const Bytes overlay = testing_support::MakeHeifOverlay({.canvasWidth = 32000,
                                                          .canvasHeight = 32000,
                                                          .ispeWidth = 1,
                                                          .ispeHeight = 1,
                                                          .withTile = false});
  EXPECT_LT(overlay.size(), 300u);
  EXPECT_EQ(OutcomeOf(overlay, kAnyBudget),
            "HEIF error: an overlay's canvas of 32000 x 32000 pixels is not the 1 x 1 it declares");
  EXPECT_EQ(OutcomeOf(testing_support::MakeHeifOverlay(
                {.canvasWidth = 64, .canvasHeight = 50, .ispeWidth = 64, .ispeHeight = 64})),
            "HEIF error: an overlay's canvas of 64 x 50 pixels is not the 64 x 64 it declares");
  EXPECT_EQ(OutcomeOf(testing_support::MakeHeifOverlay({})), "picture 64 x 64");
}

// A grid cut short inside its tiles' data, as a broken download leaves it,
// ends in libheif's reason.
TEST(HostileHeifGrid, CutShortEndsInLibheifsReason) {
  Bytes grid = MakeHeifGrid({.rows = 2, .columns = 3, .width = 150, .height = 100});
  ASSERT_GT(grid.size(), 100u);
  grid.erase(grid.end() - 100, grid.end());
  const std::string outcome = OutcomeOf(grid);
  EXPECT_TRUE(
      outcome.starts_with("HEIF error: Invalid input: Unexpected end of file: Extent in "
                          "iloc box references data outside of file bounds"))
      << outcome;
}

Bytes FileType(std::string_view majorBrand, std::initializer_list<std::string_view> compatible,
               std::uint8_t declaredSize = 0) {
  const std::size_t size = 16 + 4 * compatible.size();
  Bytes box = {0, 0, 0, declaredSize ? declaredSize : static_cast<std::uint8_t>(size)};
  const auto append = [&](std::string_view text) {
    box.insert(box.end(), text.begin(), text.end());
  };
  append("ftyp");
  append(majorBrand);
  box.insert(box.end(), 4, 0);  // minor version
  for (const std::string_view brand : compatible) {
    append(brand);
  }
  return box;
}

TEST(PictureFormat, HeifIsToldByItsFileTypeBrands) {
  for (const std::string_view brand :
       {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"}) {
    SCOPED_TRACE(std::string(brand));
    EXPECT_EQ(FormatOf(FileType(brand, {})), PictureFormat::Heif);
    EXPECT_EQ(FormatOf(FileType("isom", {"mp41", brand})), PictureFormat::Heif);
  }
  EXPECT_EQ(FormatOf(MakeHeif({.name = "heic"})), PictureFormat::Heif);
  EXPECT_EQ(FormatOf(MakeHeif({.name = "avif", .avif = true})), PictureFormat::Heif);

  // A video's file type, brands past the box's end, and a box cut before its major brand.
  EXPECT_EQ(FormatOf(FileType("isom", {"mp41", "mp42"})), PictureFormat::Jpeg);
  EXPECT_EQ(FormatOf(FileType("isom", {"mp41", "heic"}, 20)), PictureFormat::Jpeg);
  const Bytes heic = FileType("heic", {});
  EXPECT_EQ(FormatOf(std::span(heic.data(), 10)), PictureFormat::Jpeg);
  EXPECT_EQ(OutcomeOf(FileType("isom", {"mp42"})), "JPEG error #53");
  EXPECT_TRUE(OutcomeOf(heic).starts_with("HEIF error: ")) << OutcomeOf(heic);
}

}  // namespace
}  // namespace mosaiku
