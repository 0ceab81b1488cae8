#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "DecodedPicture.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

// Decodes the primary picture of a HEIF file held in memory (HEIC, and AVIF
// through the AV1 decoder libheif was built with) into 8-bit RGB: with the
// rotation, mirroring and crop the file stores applied as libheif applies them
// by default, samples of more than 8 bits scaled to 8 with rounding, and alpha
// laid over the matte, transparent pixels marked where the policy keeps
// them. The colour description is the file's `colr` box: ICC bytes
// (`prof`, `rICC`) and nclx values, either, both or none.
// Throws Error "HEIF error: <libheif's reason>" for a damaged or cut file,
// and "Not enough memory for a picture of <W> x <H> pixels" before decoding
// when the picture and libheif's buffers would need more than `memoryBudget`.
DecodedPicture DecodeHeif(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                          const TransparencyPolicy& transparency = {});

}  // namespace mosaiku
