#pragma once

#include <cstdint>

namespace mosaiku {

// Transparent pixels are laid over white, the page's background:
// out = (a * c + (255 - a) * 255 + 127) / 255, rounded to the nearest value.
inline std::uint8_t OverWhite(unsigned colour, unsigned alpha) noexcept {
  return static_cast<std::uint8_t>((alpha * colour + (255 - alpha) * 255 + 127) / 255);
}

// One row of `width` pixels of `channels` 8-bit samples (grey, grey and alpha,
// RGB, RGBA) as RGB over white. `rgb` may be the same memory as `samples`
// only for three channels.
void RowOverWhite(const std::uint8_t* samples, int channels, std::uint8_t* rgb, int width) noexcept;

}  // namespace mosaiku
