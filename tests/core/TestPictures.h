#pragma once

#include <cstdint>
#include <vector>

#include "mosaiku/core/Picture.h"

namespace mosaiku::testing_support {

// A colour picture whose every pixel differs: red and green carry x and y, blue mixes both.
inline TColor DistinctColor(int x, int y) {
  return MakeColor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(x * 7 + y * 13 + 5));
}

inline Picture DistinctRgbPicture(int width, int height) {
  Picture picture = Picture::CreateRgb(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      const TColor color = DistinctColor(x, y);
      row[3 * x] = RedOf(color);
      row[3 * x + 1] = GreenOf(color);
      row[3 * x + 2] = BlueOf(color);
    }
  }
  return picture;
}

}  // namespace mosaiku::testing_support
