#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "DecodedPicture.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

// Decodes a WebP held in memory (lossy, lossless, with or without alpha; the
// first frame of an animated file on its canvas) with libwebp into 8-bit RGB
// laid over the matte, transparent pixels marked where the policy keeps
// them. Throws Error "WebP error: <libwebp's reason>" for a
// damaged or cut file, and "Not enough memory for a picture of <W> x <H>
// pixels" before allocating when the picture and libwebp's buffers would
// need more than `memoryBudget` bytes. The file's ICCP chunk comes with it.
DecodedPicture DecodeWebP(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                          const TransparencyPolicy& transparency = {});

}  // namespace mosaiku
