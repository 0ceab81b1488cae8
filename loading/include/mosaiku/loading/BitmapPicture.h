#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

// Bytes per pixel a bitmap costs on its way to a picture: its 32-bit rows
// and the 24-bit picture made of them.
inline constexpr std::size_t kBitmapBytesPerPixel = 4 + 3;

// Refuses a bitmap of width x height pixels, with "Not enough memory for a
// picture of <W> x <H> pixels" as any decode refuses one, before its rows
// are allocated; and one without pixels as an Error.
void RequireRoomForBitmap(int width, int height, std::size_t memoryBudget = DecodeMemoryBudget());

// The 24-bit picture of a bitmap drawn as 32-bit rows from the top, blue,
// green and red then a byte that is not the picture's (as the system draws
// one into rows of its own): every pixel opaque.
Picture PictureOfBitmapRows(int width, int height, std::span<const std::uint8_t> rows,
                            std::size_t memoryBudget = DecodeMemoryBudget());

}  // namespace mosaiku
