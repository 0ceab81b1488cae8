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
// Throws Error "Cannot open file "<full path>". <system message>", and
// FileTooLarge when its bytes cannot be held.
LargeBuffer ReadWholeFile(const std::filesystem::path& path);

// What one decode may take: half of the memory the system has free, leaving
// the rest for the system, the window and the page cache that the export
// writes through; and at most seven eighths of what this process's own
// limits leave (a container's memory cgroup, ulimit), the eighth for what a
// decoder's estimate leaves out. Past those limits the kernel ends the process
// or refuses its allocations whatever the machine has free, and no other
// program's memory counts against them, so they are not halved.
std::size_t DecodeMemoryBudget();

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
