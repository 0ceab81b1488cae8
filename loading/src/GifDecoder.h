#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "DecodedPicture.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

// Pixels the decode of one GIF may turn out of its LZW data, over all the
// frames that make the frame asked for: a few seconds of work. A tiny file can
// declare far more (LZW packs a run of one colour some thousand times), and an
// animation can hold millions of frames.
inline constexpr std::uint64_t kGifDecodedPixelLimit = std::uint64_t{1} << 30;

// Decodes frame `frame` (counting from 1) of a GIF held in memory with giflib,
// drawn on the GIF's logical screen as browsers draw it: the screen starts
// transparent, each frame is laid at its offset with its local palette or the
// global one (interlaced frames in their rows), clipped to the screen, its
// transparent colour leaving what is beneath; before each frame the one before
// it is disposed of (left, cleared to transparent, or put back as it was).
// What stays transparent is laid over the matte and marked where the policy
// keeps it. Errors: "GIF error: <reason>" for a damaged or cut file, a frame
// beyond the last (naming how many there are) or a frame whose making would
// decode more than `decodedPixelLimit` pixels; "Not enough memory for a
// picture of <W> x <H> pixels" before allocating when the screen passes
// `memoryBudget`.
DecodedPicture DecodeGif(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                         const TransparencyPolicy& transparency = {}, int frame = 1,
                         std::uint64_t decodedPixelLimit = kGifDecodedPixelLimit);

}  // namespace mosaiku
