#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace mosaiku {

// Refuses, before libheif 1.15 decodes anything, a primary picture whose
// derived pictures libheif would make otherwise than they declare: a grid
// whose tiles do not cover it or are coded at another size than they declare
// (libheif lays them whole where the declared sizes place them, so they would
// overlap, laid in whichever order its threads finish), an overlay whose
// canvas is not its declared size, or either of them beyond `memoryBudget`
// at `bytesPerPixel`. `primaryItem` is the primary item libheif found; where
// the file's boxes do not name it as libheif reads them, the file is refused
// too. Throws Error "HEIF error: ..." or the memory refusal.
void RequireDerivedPicturesAsDeclared(std::span<const std::uint8_t> file, std::uint32_t primaryItem,
                                      std::size_t bytesPerPixel, std::size_t memoryBudget);

}  // namespace mosaiku
