#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "mosaiku/core/Picture.h"

namespace mosaiku {

// Displays of this depth or less get colour pictures quantised to a palette.
inline constexpr int kPaletteDisplayDepth = 8;

// The whole file in memory. Only regular files are read.
// Throws Error "Cannot open file "<full path>". <system message>".
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Decodes a JPEG held in memory at full size with libjpeg's floating-point
// IDCT. Greyscale always, and colour on displays of `displayDepth` 8 or less,
// comes out as a palette picture of 236 colours with Floyd-Steinberg dithering;
// other colour pictures as 24-bit RGB. Throws Error "JPEG error #<code>" with
// libjpeg's message code for fatal errors; warnings are ignored, so damaged
// data still gives a full-size picture.
Picture DecodeJpeg(std::span<const std::uint8_t> bytes, int displayDepth);

// Reads and decodes a file: a new picture, or an Error. Nothing else changes.
Picture LoadJpegFile(const std::filesystem::path& path, int displayDepth);

}  // namespace mosaiku
