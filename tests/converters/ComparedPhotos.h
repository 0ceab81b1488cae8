// Made-up photos that two converters are both given, each test choosing its
// own; the makers here are those more than one test gives.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "JpegFixtures.h"

namespace mosaiku::testing_support {

// A photo's file name and bytes.
using Photo = std::pair<std::string, std::vector<std::uint8_t>>;

// A JPEG of `fixture`'s sampling and coding at 397 x 283 pixels: partial
// blocks on both edges. Named after the fixture.
Photo OddSizedJpeg(JpegFixture fixture);
// A 211 x 149 JPEG turned by its Exif orientation.
Photo TurnedJpeg(int orientation);
// A JPEG with a Display P3 profile.
std::vector<std::uint8_t> DisplayP3Jpeg(int width, int height);
std::vector<std::uint8_t> RgbaPng();
// Interlaced, 16 bits of grey.
std::vector<std::uint8_t> Grey16Png();
std::vector<std::uint8_t> LossyWebP();
std::vector<std::uint8_t> LosslessAlphaWebP();
// A single frame smaller than the picture, at an offset, with a local palette,
// interlaced and transparent.
std::vector<std::uint8_t> StillGif();

}  // namespace mosaiku::testing_support
