/*
 * Creates RGB or palette pictures, with an optional mask of one byte per pixel, and copies single
 * rows between them. Each factory goes through the constructor, which rejects negative sizes and
 * throws PictureTooLarge when the pixel buffer cannot be had. Pixels start uninitialised, so a row
 * must be written before it is read, while a mask starts zeroed.
 */
#include "mosaiku/core/Picture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "mosaiku/core/Error.h"
#include "mosaiku/core/RowSource.h"

namespace mosaiku {

Picture::Picture(int width, int height, PixelFormat format)
    : width_(width), height_(height), format_(format) {
  if (width < 0 || height < 0) {
    throw Error("Invalid picture size " + std::to_string(width) + " x " + std::to_string(height));
  }
  // Uninitialised on purpose: the decoder overwrites every byte, and clearing a
  // picture of tens of megapixels first would cost as much as a fair part of the decode.
  pixels_ = LargeBuffer::TryAllocate(PixelBytes());
  if (!pixels_.data()) {
    throw PictureTooLarge(width, height);
  }
}

Picture Picture::CreateRgb(int width, int height) {
  return Picture(width, height, PixelFormat::Rgb24);
}

Picture Picture::CreateIndexed(int width, int height, std::span<const TColor> palette) {
  if (palette.size() > kMaxPaletteSize) {
    throw Error("A palette holds at most 256 colours");
  }
  Picture picture(width, height, PixelFormat::Indexed8);
  std::copy(palette.begin(), palette.end(), picture.palette_.begin());
  return picture;
}

Picture Picture::CreateLike(const Picture& model, int width, int height) {
  Picture picture(width, height, model.format_);
  picture.palette_ = model.palette_;
  // Only the presence of a mask carries over, not its bytes.
  if (model.HasTransparencyMask()) {
    picture.AddTransparencyMask();
  }
  return picture;
}

void Picture::AddTransparencyMask() {
  const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  // A picture without pixels stays without a mask.
  if (pixels == 0) {
    return;
  }
  mask_ = LargeBuffer::TryAllocateZeroed(pixels);
  if (!mask_.data()) {
    throw PictureTooLarge(width_, height_);
  }
}

void CopyPictureRow(const PictureRow& from, Picture& to, int y) noexcept {
  // The length is the target's, so the source row must have the same format and at least its
  // width.
  std::memcpy(to.Row(y), from.picture->Row(from.y), to.RowBytes());
  std::uint8_t* mask = to.MaskRow(y);
  if (!mask) {
    return;
  }
  const std::uint8_t* fromMask = from.picture->MaskRow(from.y);
  if (fromMask) {
    std::memcpy(mask, fromMask, static_cast<std::size_t>(to.Width()));
  } else {
    // Clearing matters when the target is reused: an earlier row's mask bytes would otherwise
    // remain.
    std::memset(mask, 0, static_cast<std::size_t>(to.Width()));
  }
}

}  // namespace mosaiku
