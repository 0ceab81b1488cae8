#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/JpegRowStream.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

class DecodeWatch;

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
  // Whether a JPEG may decode its lower part on a second core.
  SecondCore secondCore = SecondCore::Unused;
  // What a PNG's, WebP's or HEIF's alpha, or a GIF's transparency, becomes.
  TransparencyPolicy transparency;
  // The frame of a GIF animation, counting from 1. Other files are one
  // frame: any other number refuses them.
  int frame = 1;
};

// Decodes a JPEG, PNG, WebP, HEIF (HEIC, AVIF) or GIF held in memory, the
// format told by its first bytes. JPEG as DecodeJpeg decodes it (display depth and
// all), turned upright when the policy says so; PNG, WebP and HEIF as 24-bit
// RGB, transparency laid over the policy's matte (white by default) and,
// where the policy keeps it, fully transparent pixels marked in the picture's
// mask (only for a file with alpha), a HEIF picture always with the rotation,
// mirroring and crop its file stores; a GIF as the policy's frame, composed on
// its screen as browsers compose it (GifDecoder.h). Colour pictures with an embedded
// profile (a JPEG's APP2, a PNG's iCCP, a WebP's ICCP, a HEIF's colr) or a
// HEIF nclx description other than sRGB are converted to sRGB when the policy
// says so; untagged, sRGB and greyscale pictures, and those whose profile is
// malformed or of no use, keep their stored values exactly. Errors: "JPEG
// error #<code>" (also for anything that is none of the five), "PNG error:
// <reason>", "WebP error: <reason>", "HEIF error: <reason>", "GIF error:
// <reason>", "Frame <N> asked for, but only a GIF's frames can be chosen..."
// for another frame than 1 of any other file, and "Not enough
// memory for a picture of <W> x <H> pixels" before a picture beyond
// `memoryBudget` is allocated. A HEIF file is decoded by the HEIF decoder
// program, in a process of its own under limits (HeifDecodingProcess.h): its
// crash, a decode past its time and a reply that breaks the format are HEIF
// errors too. A `watch` hears a JPEG's rows as they are
// decoded; once cancelled, the decode stops with DecodeCancelled (a JPEG at
// its next rows, other formats once their decoder returns).
Picture DecodePicture(std::span<const std::uint8_t> bytes, int displayDepth, LoadPolicy policy = {},
                      std::size_t memoryBudget = DecodeMemoryBudget(),
                      DecodeWatch* watch = nullptr);

// Reads a file once and decodes it upright and in sRGB: a new picture, or an
// Error. Nothing else changes.
Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth);
// The same picture for a load that is waited for on another thread: watched
// by `watch`, a tall JPEG of one scan decoded in two parts on two cores, and
// transparency as `transparency` says.
Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth, DecodeWatch& watch,
                        TransparencyPolicy transparency = {});
// The same load for a picture's bytes already in memory (pasted from the
// clipboard): told by its content, turned upright and converted to sRGB as
// the file would be.
Picture LoadPictureBytes(std::span<const std::uint8_t> bytes, int displayDepth, DecodeWatch& watch,
                         TransparencyPolicy transparency = {});

// The same picture as a row source for the page writer. Where the library
// decodes row by row (a JPEG that needs no turn, a PNG that libpng reads as
// not interlaced) the rows come as they are decoded, converted to sRGB row by
// row, and the whole picture is never held; every other file is decoded whole
// first. The decode may take `memoryBudget` bytes besides the file; a picture
// beyond it is refused with PictureTooLarge before anything large is allocated.
std::unique_ptr<RowSource> OpenPictureRows(const std::filesystem::path& path, int displayDepth,
                                           LoadPolicy policy,
                                           std::size_t memoryBudget = DecodeMemoryBudget());
// The same for a file already read whole.
std::unique_ptr<RowSource> OpenPictureRows(LargeBuffer file, int displayDepth, LoadPolicy policy,
                                           std::size_t memoryBudget = DecodeMemoryBudget());

}  // namespace mosaiku
