/*
 * Turns one row of 8-bit samples into RGB on white, copying or spreading the samples of rows
 * without alpha and blending those of rows with it.
 */
#include "OverWhite.h"

#include <cstring>

namespace mosaiku {

void RowOverWhite(const std::uint8_t* samples, int channels, std::uint8_t* rgb,
                  int width) noexcept {
  switch (channels) {
    case 1:
      for (int x = 0; x < width; ++x, rgb += 3) {
        rgb[0] = rgb[1] = rgb[2] = samples[x];
      }
      break;
    case 2:
      for (int x = 0; x < width; ++x, samples += 2, rgb += 3) {
        // Grey and white are the same in all three channels, so one blend serves: 0 at alpha 128
        // gives (32385 + 127) / 255 = 127.
        rgb[0] = rgb[1] = rgb[2] = OverWhite(samples[0], samples[1]);
      }
      break;
    case 3:
      if (samples != rgb) {
        std::memcpy(rgb, samples, 3 * static_cast<std::size_t>(width));
      }
      break;
    default:
      for (int x = 0; x < width; ++x, samples += 4, rgb += 3) {
        rgb[0] = OverWhite(samples[0], samples[3]);
        rgb[1] = OverWhite(samples[1], samples[3]);
        rgb[2] = OverWhite(samples[2], samples[3]);
      }
      break;
  }
}

}  // namespace mosaiku
