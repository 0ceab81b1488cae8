/*
 * Checks that a stored picture is turned the way its orientation value asks. The small cases
 * compare each upright pixel with a hand-made map, a larger picture is turned and turned back, and
 * a palette picture shows that turning moves the indices and leaves the palette alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestPictures.h"
#include "mosaiku/core/PictureTurn.h"

namespace mosaiku {
namespace {

using testing_support::DistinctColor;
using testing_support::DistinctRgbPicture;
using Coordinates = std::vector<std::vector<std::pair<int, int>>>;

// A 3 x 2 picture turned upright: for each upright pixel, row by row, the
// stored pixel it shows, drawn by hand from the tag's meaning.
struct TurnCase {
  std::string name;
  // 1 to 4 keep the picture's size, 5 to 8 exchange width and height, and 9 is a value outside
  // that range, which leaves the picture as stored.
  int orientation;
  Coordinates stored;
};

class PictureTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(PictureTurn, ShowsEachStoredPixelWhereTheTagPutsIt) {
  const Picture stored = DistinctRgbPicture(3, 2);

  const Picture upright = TurnUpright(stored, GetParam().orientation);

  const Coordinates& expected = GetParam().stored;
  // The size is asserted first because the loops below index the map by the upright picture's own
  // size.
  ASSERT_EQ(upright.Height(), static_cast<int>(expected.size()));
  ASSERT_EQ(upright.Width(), static_cast<int>(expected[0].size()));
  for (int y = 0; y < upright.Height(); ++y) {
    for (int x = 0; x < upright.Width(); ++x) {
      const auto [storedX, storedY] = expected[y][x];
      EXPECT_EQ(upright.Pixel(x, y), DistinctColor(storedX, storedY)) << x << ", " << y;
    }
  }
}

// For example, 6 turns a quarter clockwise: the 3 x 2 picture becomes 2 x 3, and its upper left
// pixel is the stored (0, 1), the lower left one.
INSTANTIATE_TEST_SUITE_P(
    EveryOrientation, PictureTurn,
    testing::Values(
        TurnCase{"AsStored", 1, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}}},
        TurnCase{"MirroredLeftToRight", 2, {{{2, 0}, {1, 0}, {0, 0}}, {{2, 1}, {1, 1}, {0, 1}}}},
        TurnCase{"HalfTurn", 3, {{{2, 1}, {1, 1}, {0, 1}}, {{2, 0}, {1, 0}, {0, 0}}}},
        TurnCase{"MirroredTopToBottom", 4, {{{0, 1}, {1, 1}, {2, 1}}, {{0, 0}, {1, 0}, {2, 0}}}},
        TurnCase{"Transposed", 5, {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}}},
        TurnCase{"QuarterClockwise", 6, {{{0, 1}, {0, 0}}, {{1, 1}, {1, 0}}, {{2, 1}, {2, 0}}}},
        TurnCase{"Transversed", 7, {{{2, 1}, {2, 0}}, {{1, 1}, {1, 0}}, {{0, 1}, {0, 0}}}},
        TurnCase{"QuarterAnticlockwise", 8, {{{2, 0}, {2, 1}}, {{1, 0}, {1, 1}}, {{0, 0}, {0, 1}}}},
        TurnCase{"UnknownValueAsStored", 9, {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}}}),
    [](const auto& info) { return info.param.name; });

// Larger than one tile of the copy, at sizes that leave partial tiles.
TEST(PictureTurnLarge, AQuarterTurnThereAndBackGivesTheStoredPicture) {
  // 131 and 67 are both prime, so no tile side from 2 to 66 divides either of them evenly.
  const Picture stored = DistinctRgbPicture(131, 67);
  // 6 is a quarter clockwise and 8 a quarter anticlockwise, so they cancel out; the picture
  // between them is 67 x 131.
  const Picture back = TurnUpright(TurnUpright(stored, 6), 8);
  ASSERT_EQ(back.Width(), 131);
  ASSERT_EQ(back.Height(), 67);
  for (int y = 0; y < 67; ++y) {
    for (int x = 0; x < 131; ++x) {
      ASSERT_EQ(back.Pixel(x, y), stored.Pixel(x, y)) << x << ", " << y;
    }
  }
}

TEST(PictureTurnPalette, KeepsThePaletteAndTurnsTheIndices) {
  const std::vector<TColor> palette = {MakeColor(1, 2, 3), MakeColor(40, 50, 60),
                                       MakeColor(200, 100, 0)};
  Picture stored = Picture::CreateIndexed(3, 1, palette);
  stored.Row(0)[0] = 0;
  stored.Row(0)[1] = 1;
  stored.Row(0)[2] = 2;

  const Picture upright = TurnUpright(stored, 8);

  EXPECT_EQ(upright.Format(), Picture::PixelFormat::Indexed8);
  ASSERT_EQ(upright.Width(), 1);
  ASSERT_EQ(upright.Height(), 3);
  // An anticlockwise quarter turn puts the right end of the row at the top, so the indices read 2,
  // 1, 0 downwards.
  EXPECT_EQ(upright.Pixel(0, 0), palette[2]);
  EXPECT_EQ(upright.Pixel(0, 1), palette[1]);
  EXPECT_EQ(upright.Pixel(0, 2), palette[0]);
}

}  // namespace
}  // namespace mosaiku
