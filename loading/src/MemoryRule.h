#pragma once

#include <cstddef>
#include <new>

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

// Runs `work`, a decode of a picture of width x height pixels: memory the
// system refuses on the way (a container's limit, ulimit -v) refuses the
// picture as the budget does, so that a batch can try it again alone.
template <typename Work>
decltype(auto) RefusedWhenMemoryRunsOut(unsigned long long width, unsigned long long height,
                                        Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    throw PictureTooLarge(width, height);
  }
}

}  // namespace mosaiku
