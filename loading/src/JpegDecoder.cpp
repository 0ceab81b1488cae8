#include <vector>

#include "JpegDecompressor.h"
#include "MemoryRule.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

DecodedPicture DecodeJpegAsStored(std::span<const std::uint8_t> bytes, int displayDepth,
                                  std::size_t memoryBudget) {
  JpegDecompressor decompressor(bytes, displayDepth, memoryBudget);
  return RefusedWhenMemoryRunsOut(
      decompressor.Width(), decompressor.Height(), [&decompressor]() -> DecodedPicture {
        Picture picture = decompressor.NewPicture(decompressor.Height());
        std::vector<std::uint8_t*> rows(static_cast<std::size_t>(picture.Height()));
        for (int y = 0; y < picture.Height(); ++y) {
          rows[static_cast<std::size_t>(y)] = picture.Row(y);
        }
        decompressor.ReadRows(rows);
        decompressor.Finish();
        return {std::move(picture), decompressor.Colour()};
      });
}

Picture DecodeJpeg(std::span<const std::uint8_t> bytes, int displayDepth,
                   std::size_t memoryBudget) {
  return DecodeJpegAsStored(bytes, displayDepth, memoryBudget).picture;
}

}  // namespace mosaiku
