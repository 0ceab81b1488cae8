/*
 * Checks what a picture reads back, for RGB and palette pixels, and what it refuses. RGB pixels
 * are compared with DistinctColor of their own coordinates. A read outside the picture gives
 * CLR_INVALID and does not throw, while a negative size or too large a palette is refused with an
 * Error at creation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestPictures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku {
namespace {

using testing_support::DistinctColor;
using testing_support::DistinctRgbPicture;

TEST(PictureTest, RgbPixelsReadBackWithRedInTheLowByte) {
  const Picture picture = DistinctRgbPicture(39, 41);
  EXPECT_EQ(picture.Width(), 39);
  EXPECT_EQ(picture.Height(), 41);
  EXPECT_EQ(picture.Pixel(0, 0), DistinctColor(0, 0));
  EXPECT_EQ(picture.Pixel(17, 23), DistinctColor(17, 23));
  EXPECT_EQ(picture.Pixel(38, 40), DistinctColor(38, 40));
}

TEST(PictureTest, ReadsOutsideThePictureAreInvalid) {
  const Picture picture = DistinctRgbPicture(39, 41);
  // Width and height are themselves the first coordinates outside: columns run from 0 to 38 and
  // rows from 0 to 40.
  for (const auto& [x, y] : {std::pair{39, 0}, {0, 41}, {-1, 0}, {0, -1}, {39, 41}, {1000, 5}}) {
    EXPECT_EQ(picture.Pixel(x, y), CLR_INVALID) << x << ", " << y;
  }
  EXPECT_EQ(Picture().Pixel(0, 0), CLR_INVALID);
}

TEST(PictureTest, IndexedPixelsReadTheirPaletteEntry) {
  const std::vector<TColor> palette = {MakeColor(0, 0, 0), MakeColor(120, 120, 120),
                                       MakeColor(255, 255, 255)};
  Picture picture = Picture::CreateIndexed(3, 2, palette);
  const std::uint8_t indices[2][3] = {{0, 1, 2}, {2, 1, 200}};
  for (int y = 0; y < 2; ++y) {
    std::copy(indices[y], indices[y] + 3, picture.Row(y));
  }
  EXPECT_EQ(picture.Pixel(1, 0), MakeColor(120, 120, 120));
  EXPECT_EQ(picture.Pixel(0, 1), MakeColor(255, 255, 255));
  EXPECT_EQ(picture.Pixel(2, 1), MakeColor(0, 0, 0)) << "an index past the palette reads black";
  // A column past the width is invalid, not black like the index past the palette.
  EXPECT_EQ(picture.Pixel(3, 1), CLR_INVALID);
}

TEST(PictureTest, RejectsNegativeSizesAndOversizedPalettes) {
  // One entry more than an 8-bit index can reach.
  const std::vector<TColor> tooMany(257);
  EXPECT_THROW(Picture::CreateIndexed(1, 1, tooMany), Error);
  EXPECT_THROW(Picture::CreateRgb(-1, 5), Error);
}

}  // namespace
}  // namespace mosaiku
