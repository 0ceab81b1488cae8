#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

// Whether a JPEG's EXIF orientation is applied, so that the picture stands as
// viewers show it, or the stored layout is kept.
enum class OrientationPolicy { TurnUpright, KeepStored };

// Whether a colour profile embedded in the file is applied, so that the
// colours are those viewers show, or the stored values are kept.
enum class ColourPolicy { ConvertToSrgb, KeepStored };

// What the load does after the decode; by default what viewers do. A bare
// orientation policy stands for itself with the colours converted.
struct LoadPolicy {
  LoadPolicy() = default;
  LoadPolicy(OrientationPolicy orientation, ColourPolicy colour = ColourPolicy::ConvertToSrgb)
      : orientation(orientation), colour(colour) {}

  OrientationPolicy orientation = OrientationPolicy::TurnUpright;
  ColourPolicy colour = ColourPolicy::ConvertToSrgb;
};

// Decodes a JPEG, PNG or WebP held in memory, the format told by its first
// bytes. JPEG as DecodeJpeg decodes it (display depth and all), turned
// upright when the policy says so; PNG and WebP as 24-bit RGB, transparency
// laid over white. Colour pictures with an embedded profile (a JPEG's APP2,
// a PNG's iCCP, a WebP's ICCP) are converted to sRGB when the policy says so;
// untagged, sRGB and greyscale pictures, and those whose profile is malformed
// or of no use, keep their stored values exactly. Errors: "JPEG error #<code>"
// (also for anything that is none of the three), "PNG error: <reason>", "WebP
// error: <reason>", and "Not enough memory for a picture of <W> x <H> pixels"
// before a picture beyond `memoryBudget` is allocated.
Picture DecodePicture(std::span<const std::uint8_t> bytes, int displayDepth, LoadPolicy policy = {},
                      std::size_t memoryBudget = DecodeMemoryBudget());

// Reads a file once and decodes it upright and in sRGB: a new picture, or an
// Error. Nothing else changes.
Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth);

// The same picture as a row source for the page writer. Where the library
// decodes row by row (a JPEG that needs no turn, a PNG that is not
// interlaced) the rows come as they are decoded and the whole picture is
// never held, converted to sRGB row by row; every other file is decoded
// whole first.
std::unique_ptr<RowSource> OpenPictureRows(const std::filesystem::path& path, int displayDepth,
                                           LoadPolicy policy);

}  // namespace mosaiku
