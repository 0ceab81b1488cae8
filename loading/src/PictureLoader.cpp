/*
 * Turns the bytes of a picture file into pixels, either as one whole Picture or as a source of
 * rows. Both ways tell the format from the bytes, refuse a frame other than 1 unless the file is a
 * GIF, decode within a memory budget and apply the colour policy. The whole-picture loaders all
 * end in DecodePicture. OpenPictureRows streams a JPEG that needs no turn and a PNG that is not
 * interlaced; anything else it decodes whole through DecodePicture and hands out row by row.
 */
#include "mosaiku/loading/PictureLoader.h"

#include <string>

#include "ColourProfile.h"
#include "GifDecoder.h"
#include "HeifDecodingProcess.h"
#include "JpegDecompressor.h"
#include "MemoryRule.h"
#include "PngDecompressor.h"
#include "PngRowStream.h"
#include "SrgbRows.h"
#include "WebpDecoder.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/PictureTurn.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/ExifOrientation.h"
#include "mosaiku/loading/JpegRowStream.h"
#include "mosaiku/loading/PictureFormat.h"

namespace mosaiku {
namespace {

// A decoded picture that the row source owns.
class DecodedPictureRows final : public RowSource {
 public:
  explicit DecodedPictureRows(Picture picture) : picture_(std::move(picture)) {}
  int Width() const override { return picture_.Width(); }
  int Height() const override { return picture_.Height(); }
  // The row points into picture_, so it must not be used after this source is gone.
  PictureRow Row(int y) override { return {&picture_, y}; }

 private:
  Picture picture_;
};

// Under any policy but TurnUpright the file's orientation is not looked at and counts as upright,
// so callers need to test only the result.
int OrientationOf(std::span<const std::uint8_t> jpeg, OrientationPolicy policy) {
  return policy == OrientationPolicy::TurnUpright ? JpegOrientation(jpeg) : kUprightOrientation;
}

DecodedPicture DecodeJpegUpright(std::span<const std::uint8_t> bytes, int displayDepth,
                                 LoadPolicy policy, std::size_t memoryBudget, DecodeWatch* watch) {
  const int orientation = OrientationOf(bytes, policy.orientation);
  if (!IsTurningOrientation(orientation)) {
    return DecodeJpegAsStored(bytes, displayDepth, memoryBudget, watch, policy.secondCore);
  }
  // The turn makes a second picture of the same size: both must fit.
  DecodedPicture decoded =
      DecodeJpegAsStored(bytes, displayDepth, memoryBudget / 2, watch, policy.secondCore);
  // The stored picture still lives while the turned one is made, hence the halved budget: of 200
  // MB, the decode may use 100.
  decoded.picture = TurnUpright(decoded.picture, orientation);
  return decoded;
}

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                         const TransparencyPolicy& transparency) {
  PngDecompressor png(bytes, memoryBudget, transparency);
  // The guard can start only here, because the size it reports is known once the constructor has
  // read the header.
  return RefusedWhenMemoryRunsOut(png.Width(), png.Height(), [&png]() -> DecodedPicture {
    Picture picture = png.ReadPicture();
    // Reads on past the last row to the end of the PNG, so a file cut off after its pixels fails
    // instead of passing as whole.
    png.Finish();
    return {std::move(picture), png.Colour()};
  });
}

// Only a GIF has frames to choose; every other file is its one frame.
void RequireFrameOf(PictureFormat format, const LoadPolicy& policy) {
  if (format != PictureFormat::Gif && policy.frame != 1) {
    throw Error("Frame " + std::to_string(policy.frame) +
                " asked for, but only a GIF's frames can be chosen: this picture is one frame");
  }
}

DecodedPicture DecodeAsStored(std::span<const std::uint8_t> bytes, int displayDepth,
                              LoadPolicy policy, std::size_t memoryBudget, DecodeWatch* watch) {
  const PictureFormat format = FormatOf(bytes);
  RequireFrameOf(format, policy);
  switch (format) {
    case PictureFormat::Png:
      return DecodePng(bytes, memoryBudget, policy.transparency);
    case PictureFormat::WebP:
      return DecodeWebP(bytes, memoryBudget, policy.transparency);
    case PictureFormat::Heif:
      return DecodeHeifApart(bytes, memoryBudget, policy.transparency);
    case PictureFormat::Gif:
      return DecodeGif(bytes, memoryBudget, policy.transparency, policy.frame);
    case PictureFormat::Jpeg:
      break;
  }
  // Bytes with no known signature count as JPEG too, so it is the JPEG decoder that meets a file
  // that is no picture.
  return DecodeJpegUpright(bytes, displayDepth, policy, memoryBudget, watch);
}

// The colour stage of a row stream, which keeps it a stream.
template <typename Stream>
std::unique_ptr<RowSource> InColourOf(std::unique_ptr<Stream> stream, ColourPolicy policy) {
  if (policy == ColourPolicy::KeepStored) {
    return stream;
  }
  // Asked for before the call: in one argument list the move could come first and leave a null
  // stream to ask.
  const ColourDescription colour = stream->Colour();
  return RowsInSrgb(std::move(stream), colour);
}

}  // namespace

// `displayDepth` and `watch` reach only the JPEG decoder, and `watch` may be null.
Picture DecodePicture(std::span<const std::uint8_t> bytes, int displayDepth, LoadPolicy policy,
                      std::size_t memoryBudget, DecodeWatch* watch) {
  DecodedPicture decoded = DecodeAsStored(bytes, displayDepth, policy, memoryBudget, watch);
  // Only the JPEG decoder hears a cancel as it goes; the others are heard here.
  if (watch != nullptr && watch->Cancelled()) {
    throw DecodeCancelled{};
  }
  if (policy.colour == ColourPolicy::ConvertToSrgb) {
    RefusedWhenMemoryRunsOut(decoded.picture.Width(), decoded.picture.Height(),
                             [&decoded] { ConvertToSrgb(decoded.picture, decoded.colour); });
  }
  // A member of a local is not moved on return by itself, so the move is spelled out.
  return std::move(decoded.picture);
}

Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth) {
  const LargeBuffer bytes = ReadWholeFile(path);
  return DecodePicture(bytes, displayDepth);
}

Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth, DecodeWatch& watch,
                        TransparencyPolicy transparency) {
  const LargeBuffer bytes = ReadWholeFile(path);
  return LoadPictureBytes(bytes, displayDepth, watch, transparency);
}

Picture LoadPictureBytes(std::span<const std::uint8_t> bytes, int displayDepth, DecodeWatch& watch,
                         TransparencyPolicy transparency) {
  LoadPolicy policy;
  policy.secondCore = SecondCore::Used;
  policy.transparency = transparency;
  return DecodePicture(bytes, displayDepth, policy, DecodeMemoryBudget(), &watch);
}

std::unique_ptr<RowSource> OpenPictureRows(const std::filesystem::path& path, int displayDepth,
                                           LoadPolicy policy, std::size_t memoryBudget) {
  return OpenPictureRows(ReadWholeFile(path), displayDepth, policy, memoryBudget);
}

std::unique_ptr<RowSource> OpenPictureRows(LargeBuffer file, int displayDepth, LoadPolicy policy,
                                           std::size_t memoryBudget) {
  // Everything that inspects the file comes before the moves below, which hand its buffer to a
  // stream that reads it as rows are asked for.
  const PictureFormat format = FormatOf(file);
  RequireFrameOf(format, policy);
  if (format == PictureFormat::Jpeg &&
      !IsTurningOrientation(OrientationOf(file, policy.orientation))) {
    return InColourOf(std::make_unique<JpegRowStream>(std::move(file), displayDepth, memoryBudget,
                                                      policy.secondCore),
                      policy.colour);
  }
  if (format == PictureFormat::Png && !IsInterlacedPng(file)) {
    return InColourOf(
        std::make_unique<PngRowStream>(std::move(file), memoryBudget, policy.transparency),
        policy.colour);
  }
  // DecodePicture has applied the colour policy already, so these rows must not pass through
  // InColourOf as well.
  return std::make_unique<DecodedPictureRows>(
      DecodePicture(file, displayDepth, policy, memoryBudget));
}

}  // namespace mosaiku
