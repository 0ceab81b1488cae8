#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku {

// Displays of this depth or less get colour pictures quantised to a palette.
inline constexpr int kPaletteDisplayDepth = 8;

// The whole file in memory, read with one allocation. Only regular files are read.
// Throws Error "Cannot open file "<full path>". <system message>".
LargeBuffer ReadWholeFile(const std::filesystem::path& path);

// Bytes of memory this process can still allocate now: the least of what the
// system reports as available, what its memory cgroups leave and what its
// address-space and data limits leave (FreeMemoryUnder), or the physical
// memory where none of them can say.
std::size_t AvailableMemory();

// What one decode may take: half of the free memory, leaving the rest for the
// system, the window and the page cache that the export writes through.
inline std::size_t DecodeMemoryBudget() {
  return AvailableMemory() / 2;
}

// Decodes a JPEG held in memory at full size with libjpeg's floating-point
// IDCT. Greyscale always, and colour on displays of `displayDepth` 8 or less,
// comes out as a palette picture of 236 colours with Floyd-Steinberg dithering;
// other colour pictures as 24-bit RGB. Throws Error "JPEG error #<code>" with
// libjpeg's message code for fatal errors; warnings are ignored, so damaged
// data still gives a full-size picture. A picture that would need more than
// `memoryBudget` bytes is refused with "Not enough memory for a picture of
// <W> x <H> pixels" before it is allocated.
Picture DecodeJpeg(std::span<const std::uint8_t> bytes, int displayDepth,
                   std::size_t memoryBudget = DecodeMemoryBudget());

// Reads and decodes a file: a new picture, or an Error. Nothing else changes.
Picture LoadJpegFile(const std::filesystem::path& path, int displayDepth);

}  // namespace mosaiku
