#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

// Whether a JPEG's EXIF orientation is applied, so that the picture stands as
// viewers show it, or the stored layout is kept.
enum class OrientationPolicy { TurnUpright, KeepStored };

// Decodes a JPEG, PNG, WebP or HEIF (HEIC, AVIF) held in memory, the format
// told by its first bytes. JPEG as DecodeJpeg decodes it (display depth and
// all), turned upright when the policy says so; PNG, WebP and HEIF as 24-bit
// RGB, transparency laid over white, a HEIF picture always with the rotation,
// mirroring and crop its file stores. Errors: "JPEG error #<code>" (also for
// anything that is none of the four), "PNG error: <reason>", "WebP error:
// <reason>", "HEIF error: <reason>", and "Not enough memory for a picture of
// <W> x <H> pixels" before a picture beyond `memoryBudget` is allocated.
Picture DecodePicture(std::span<const std::uint8_t> bytes, int displayDepth,
                      OrientationPolicy orientation = OrientationPolicy::TurnUpright,
                      std::size_t memoryBudget = DecodeMemoryBudget());

// Reads a file once and decodes it upright: a new picture, or an Error.
// Nothing else changes.
Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth);

// The same picture as a row source for the page writer. Where the library
// decodes row by row (a JPEG that needs no turn, a PNG that libpng reads as
// not interlaced) the rows come as they are decoded and the whole picture is
// never held; every other file is decoded whole first. The decode may take
// `memoryBudget` bytes besides the file; a picture beyond it is refused with
// PictureTooLarge before anything large is allocated.
std::unique_ptr<RowSource> OpenPictureRows(const std::filesystem::path& path, int displayDepth,
                                           OrientationPolicy orientation,
                                           std::size_t memoryBudget = DecodeMemoryBudget());
// The same for a file already read whole.
std::unique_ptr<RowSource> OpenPictureRows(LargeBuffer file, int displayDepth,
                                           OrientationPolicy orientation,
                                           std::size_t memoryBudget = DecodeMemoryBudget());

}  // namespace mosaiku
