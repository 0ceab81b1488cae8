#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "DecodedPicture.h"
#include "HelperProcess.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

// The decoder program's file name.
#ifdef _WIN32
inline constexpr const char* kHeifDecoderName = "mosaiku-heif-decoder.exe";
#else
inline constexpr const char* kHeifDecoderName = "mosaiku-heif-decoder";
#endif

// Where the decoder program is: beside this program (the build folder, the
// Windows folder and installer), else where an install puts it, the
// libexec folder of this program's prefix (bin/../libexec/mosaiku).
std::filesystem::path HeifDecoderProgram();

// The limits of a decode whose picture may take `memoryBudget` bytes: that
// budget and room for the decoder's code, threads and file; 30 s of processor
// time and 60 s of wall-clock time, dozens of times what a phone's photo takes.
HelperLimits HeifDecodeLimits(std::size_t memoryBudget, std::size_t fileBytes);

// DecodeHeif's picture, decoded by the decoder program in a process of its
// own under `limits`: whatever libheif and its codecs do with the file, the
// caller gets the picture or an Error. Beyond DecodeHeif's errors: "HEIF
// error: the decoder crashed (...)", "... used more than N s of processor
// time", "... did not finish within N s", "... cannot start the decoder ...",
// and "... the decoder's reply is damaged (...)" for a reply that breaks its
// format or asks for more than the budget (checked before any allocation).
DecodedPicture DecodeHeifApart(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                               const TransparencyPolicy& transparency,
                               const std::filesystem::path& program, const HelperLimits& limits);

// The same with the installed program and the budget's limits.
DecodedPicture DecodeHeifApart(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                               const TransparencyPolicy& transparency);

}  // namespace mosaiku
