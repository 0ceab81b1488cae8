/*
 * Turns 32-bit bitmap rows into a 24-bit RGB picture, checking the size and the memory budget
 * first, then the input's length, and allocating only after both.
 */
#include "mosaiku/loading/BitmapPicture.h"

#include "MemoryRule.h"
#include "mosaiku/core/Error.h"

namespace mosaiku {

void RequireRoomForBitmap(int width, int height, std::size_t memoryBudget) {
  if (width < 1 || height < 1) {
    throw Error("The bitmap on the clipboard has no pixels (" + std::to_string(width) + " x " +
                std::to_string(height) + ")");
  }
  RequireMemoryFor(width, height, kBitmapBytesPerPixel, memoryBudget);
}

Picture PictureOfBitmapRows(int width, int height, std::span<const std::uint8_t> rows,
                            std::size_t memoryBudget) {
  RequireRoomForBitmap(width, height, memoryBudget);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Rows are packed without padding, so 3 x 2 pixels need 12 * 2 = 24 bytes; bytes beyond that are
  // ignored.
  if (rows.size() < rowBytes * static_cast<std::size_t>(height)) {
    throw Error("The bitmap's rows are cut short");
  }
  Picture picture =
      RefusedWhenMemoryRunsOut(width, height, [&] { return Picture::CreateRgb(width, height); });
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = rows.data() + rowBytes * static_cast<std::size_t>(y);
    std::uint8_t* to = picture.Row(y);
    for (int x = 0; x < width; ++x, from += 4, to += 3) {
      // The source stores blue, green, red and a fourth byte, which is dropped: 10 20 30 FF
      // becomes 30 20 10.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return picture;
}

}  // namespace mosaiku
