/*
 * Builds small JPEG, PNG, WebP and GIF files in memory, with traits a decoder must handle: odd
 * edges, Exif turning, a colour profile, alpha, 16-bit grey, interlacing. The fixture makers do
 * the encoding; a function here picks the settings and, for two of the JPEGs, adds an orientation
 * or a profile to the finished bytes.
 */
#include "ComparedPhotos.h"

#include "GifFixtures.h"
#include "PictureFixtures.h"

namespace mosaiku::testing_support {

Photo OddSizedJpeg(JpegFixture fixture) {
  // Neither side divides by 8: 397 = 49 x 8 + 5 and 283 = 35 x 8 + 3.
  fixture.width = 397;
  fixture.height = 283;
  return {fixture.name + ".jpg", MakeJpeg(fixture)};
}

Photo TurnedJpeg(int orientation) {
  return {
      "turned-" + std::to_string(orientation) + ".jpg",
      WithExifOrientation(MakeJpeg({.name = "turned", .width = 211, .height = 149}), orientation)};
}

std::vector<std::uint8_t> DisplayP3Jpeg(int width, int height) {
  return WithIccProfile(MakeJpeg({.name = "p3", .width = width, .height = height}),
                        MakeRgbProfile(RgbSpace::DisplayP3));
}

std::vector<std::uint8_t> RgbaPng() {
  return MakePng({.name = "rgba", .colourType = 6, .width = 203, .height = 157}).bytes;
}

std::vector<std::uint8_t> Grey16Png() {
  return MakePng({.name = "grey16",
                  .colourType = 0,
                  .bitDepth = 16,
                  .interlaced = true,
                  .width = 113,
                  .height = 71})
      .bytes;
}

std::vector<std::uint8_t> LossyWebP() {
  return MakeWebP({.name = "lossy", .width = 201, .height = 143});
}

std::vector<std::uint8_t> LosslessAlphaWebP() {
  return MakeWebP({.name = "alpha", .lossless = true, .alpha = true, .width = 131, .height = 77});
}

std::vector<std::uint8_t> StillGif() {
  // The frame ends inside the picture, at 13 + 121 = 134 of 157 across and 9 + 87 = 96 of 103
  // down, so every edge has uncovered pixels.
  return MakeGif({.name = "still",
                  .width = 157,
                  .height = 103,
                  .frames = {{.left = 13,
                              .top = 9,
                              .width = 121,
                              .height = 87,
                              .localColours = 64,
                              .interlaced = true,
                              .transparentIndex = 5}}});
}

}  // namespace mosaiku::testing_support
