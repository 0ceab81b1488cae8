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

// A photo-like picture at an odd size: a flat sky, a slow gradient with a
// little noise, and noisy grass, so that runs, rectangles and lone cells all occur.
inline Picture SkyAndGrass(int width, int height) {
  Picture picture = Picture::CreateRgb(width, height);
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int jitter = static_cast<int>((noise >> 16) % 5) - 2;
      int red = 90, green = 150, blue = 230;  // sky
      if (y >= height / 3 && y < 2 * height / 3) {
        red = 60 + x + jitter;
        green = 120 + y / 2 + jitter;
        blue = 200 - x / 2;
      } else if (y >= 2 * height / 3) {
        red = 40 + 3 * jitter;
        green = 110 + 5 * jitter;
        blue = 30 + jitter;
      }
      row[3 * x] = static_cast<std::uint8_t>(red);
      row[3 * x + 1] = static_cast<std::uint8_t>(green);
      row[3 * x + 2] = static_cast<std::uint8_t>(blue);
    }
  }
  return picture;
}

}  // namespace mosaiku::testing_support
