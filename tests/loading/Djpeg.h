#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "RgbImage.h"

namespace mosaiku::testing_support {

// libjpeg-turbo's own decoder, run on a JPEG held in memory with the given
// options (PNM output is added). Throws std::runtime_error when djpeg is
// missing or fails.
RgbImage DecodeWithDjpeg(std::span<const std::uint8_t> jpeg, const std::string& options);

// The djpeg options that reproduce our decode: the float IDCT for all, and
// the quantiser the picture gets (greyscale always, colour on 8-bit displays).
std::string DjpegOptionsFor(bool greyscale, int displayDepth);

}  // namespace mosaiku::testing_support
