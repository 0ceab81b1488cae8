#include "mosaiku/loading/PictureLoader.h"

#include "HeifDecoder.h"
#include "PngDecompressor.h"
#include "PngRowStream.h"
#include "WebpDecoder.h"
#include "mosaiku/core/PictureTurn.h"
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
  PictureRow Row(int y) override { return {&picture_, y}; }

 private:
  Picture picture_;
};

int OrientationOf(std::span<const std::uint8_t> jpeg, OrientationPolicy policy) {
  return policy == OrientationPolicy::TurnUpright ? JpegOrientation(jpeg) : kUprightOrientation;
}

Picture DecodeJpegUpright(std::span<const std::uint8_t> bytes, int displayDepth,
                          OrientationPolicy policy, std::size_t memoryBudget) {
  const int orientation = OrientationOf(bytes, policy);
  if (!IsTurningOrientation(orientation)) {
    return DecodeJpeg(bytes, displayDepth, memoryBudget);
  }
  // The turn makes a second picture of the same size: both must fit.
  return TurnUpright(DecodeJpeg(bytes, displayDepth, memoryBudget / 2), orientation);
}

Picture DecodePng(std::span<const std::uint8_t> bytes, std::size_t memoryBudget) {
  PngDecompressor png(bytes, memoryBudget);
  Picture picture = png.ReadPicture();
  png.Finish();
  return picture;
}

// The file's colour description comes with the picture; the picture keeps
// its stored values.
Picture DecodeHeifPicture(std::span<const std::uint8_t> bytes, std::size_t memoryBudget) {
  DecodedHeif heif = DecodeHeif(bytes, memoryBudget);
  return std::move(heif.picture);
}

}  // namespace

Picture DecodePicture(std::span<const std::uint8_t> bytes, int displayDepth,
                      OrientationPolicy orientation, std::size_t memoryBudget) {
  switch (FormatOf(bytes)) {
    case PictureFormat::Png:
      return DecodePng(bytes, memoryBudget);
    case PictureFormat::WebP:
      return DecodeWebP(bytes, memoryBudget);
    case PictureFormat::Heif:
      return DecodeHeifPicture(bytes, memoryBudget);
    case PictureFormat::Jpeg:
      break;
  }
  return DecodeJpegUpright(bytes, displayDepth, orientation, memoryBudget);
}

Picture LoadPictureFile(const std::filesystem::path& path, int displayDepth) {
  const LargeBuffer bytes = ReadWholeFile(path);
  return DecodePicture(bytes, displayDepth);
}

std::unique_ptr<RowSource> OpenPictureRows(const std::filesystem::path& path, int displayDepth,
                                           OrientationPolicy orientation,
                                           std::size_t memoryBudget) {
  return OpenPictureRows(ReadWholeFile(path), displayDepth, orientation, memoryBudget);
}

std::unique_ptr<RowSource> OpenPictureRows(LargeBuffer file, int displayDepth,
                                           OrientationPolicy orientation,
                                           std::size_t memoryBudget) {
  const PictureFormat format = FormatOf(file);
  if (format == PictureFormat::Jpeg && !IsTurningOrientation(OrientationOf(file, orientation))) {
    return std::make_unique<JpegRowStream>(std::move(file), displayDepth, memoryBudget);
  }
  if (format == PictureFormat::Png && !IsInterlacedPng(file)) {
    return std::make_unique<PngRowStream>(std::move(file), memoryBudget);
  }
  return std::make_unique<DecodedPictureRows>(
      DecodePicture(file, displayDepth, orientation, memoryBudget));
}

}  // namespace mosaiku
