#pragma once

#include <cstdint>

#include "mosaiku/core/Color.h"

namespace mosaiku {

// A sample of a pixel with alpha laid over the matte's sample, rounded to the
// nearest value: (a * c + (255 - a) * m + 127) / 255.
inline std::uint8_t OverMatte(unsigned colour, unsigned alpha, unsigned matte) noexcept {
  return static_cast<std::uint8_t>((alpha * colour + (255 - alpha) * matte + 127) / 255);
}

// One row of `width` pixels of `channels` 8-bit samples (grey, grey and alpha,
// RGB, RGBA) as RGB laid over `matte`. `rgb` may be the same memory as
// `samples` only for three channels. Where `transparent` is not null, it gets
// one byte a pixel: 1 where the alpha is 0, else 0.
void RowOverMatte(const std::uint8_t* samples, int channels, std::uint8_t* rgb, int width,
                  TColor matte, std::uint8_t* transparent) noexcept;

}  // namespace mosaiku
