#pragma once

#include <cstddef>

#include "mosaiku/core/Error.h"

namespace mosaiku {

// A picture is refused before anything is allocated or decoded when it and
// the decoder's own buffers, `bytesPerPixel` in all, would pass the budget.
inline void RequireMemoryFor(int width, int height, std::size_t bytesPerPixel,
                             std::size_t memoryBudget) {
  if (std::size_t(width) * std::size_t(height) * bytesPerPixel > memoryBudget) {
    throw PictureTooLarge(width, height);
  }
}

}  // namespace mosaiku
