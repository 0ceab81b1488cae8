/*
 * Turns one row of 8-bit samples into RGB on a matte colour and, where asked, marks the fully
 * transparent pixels. The marks are taken from the samples first, then the channel count picks the
 * conversion. Rows without alpha keep their colours; rows with alpha are blended with the matte
 * sample by sample.
 */
#include "OverMatte.h"

#include <cstring>

namespace mosaiku {
namespace {

void MarkTransparent(const std::uint8_t* samples, int channels, int width,
                     std::uint8_t* transparent) noexcept {
  // An odd channel count means no alpha, so nothing is marked; otherwise alpha is each pixel's
  // last sample.
  if (channels % 2 != 0) {
    std::memset(transparent, 0, static_cast<std::size_t>(width));
    return;
  }
  const std::uint8_t* alpha = samples + channels - 1;
  for (int x = 0; x < width; ++x, alpha += channels) {
    transparent[x] = *alpha == 0 ? 1 : 0;
  }
}

}  // namespace

void RowOverMatte(const std::uint8_t* samples, int channels, std::uint8_t* rgb, int width,
                  TColor matte, std::uint8_t* transparent) noexcept {
  // Marked first: with three channels the colours may overwrite the samples.
  if (transparent) {
    MarkTransparent(samples, channels, width, transparent);
  }
  const unsigned red = RedOf(matte);
  const unsigned green = GreenOf(matte);
  const unsigned blue = BlueOf(matte);
  switch (channels) {
    case 1:
      for (int x = 0; x < width; ++x, rgb += 3) {
        rgb[0] = rgb[1] = rgb[2] = samples[x];
      }
      break;
    case 2:
      for (int x = 0; x < width; ++x, samples += 2, rgb += 3) {
        // Grey 100 at alpha 128 over a matte red of 255 gives (12800 + 32385 + 127) / 255 = 177.
        rgb[0] = OverMatte(samples[0], samples[1], red);
        rgb[1] = OverMatte(samples[0], samples[1], green);
        rgb[2] = OverMatte(samples[0], samples[1], blue);
      }
      break;
    case 3:
      // In place there is nothing to do, and memcpy must not be given overlapping memory.
      if (samples != rgb) {
        std::memcpy(rgb, samples, 3 * static_cast<std::size_t>(width));
      }
      break;
    default:
      for (int x = 0; x < width; ++x, samples += 4, rgb += 3) {
        rgb[0] = OverMatte(samples[0], samples[3], red);
        rgb[1] = OverMatte(samples[1], samples[3], green);
        rgb[2] = OverMatte(samples[2], samples[3], blue);
      }
      break;
  }
}

}  // namespace mosaiku
