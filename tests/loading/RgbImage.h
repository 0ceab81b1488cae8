#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mosaiku/core/Picture.h"

namespace mosaiku::testing_support {

// Pixels as plain red, green, blue bytes, whatever their source stored.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Our picture's pixels as the pixel read sees them (palettes resolved).
RgbImage RgbOf(const Picture& picture);

// A binary PGM (P5, grey copied to all three channels) or PPM (P6) with a
// maximum value of 255. Throws std::runtime_error on anything else.
RgbImage ParsePnm(const std::vector<std::uint8_t>& bytes);

// Empty when the images are equal, no channel of any pixel further apart than
// `tolerance` levels; otherwise where and how they first differ and how many
// pixels differ in all.
std::string Difference(const RgbImage& actual, const RgbImage& expected, int tolerance = 0);

}  // namespace mosaiku::testing_support
