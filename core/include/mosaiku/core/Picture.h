#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "mosaiku/core/Color.h"
#include "mosaiku/core/LargeBuffer.h"

namespace mosaiku {

// The loaded picture: Width x Height pixels, origin at the top left, either
// 24-bit colour (three bytes per pixel, red first) or 8-bit indices into a
// palette of at most 256 colours. Rows are stored top to bottom without
// padding, so a decoder can write its scanlines straight into them. A picture
// may carry a mask of its fully transparent pixels beside the colours, which
// then hold what those pixels were laid over; only a load that keeps
// transparency adds one.
class Picture {
 public:
  enum class PixelFormat { Rgb24, Indexed8 };
  static constexpr int kMaxPaletteSize = 256;

  // An empty 0 x 0 picture.
  Picture() = default;

  // The pixels are left uninitialised for the decoder to fill.
  // Throws Error when the pixel store cannot be allocated.
  static Picture CreateRgb(int width, int height);
  static Picture CreateIndexed(int width, int height, std::span<const TColor> palette);
  // A picture of `model`'s format, palette and mask (if any), `width` x `height` pixels.
  static Picture CreateLike(const Picture& model, int width, int height);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  PixelFormat Format() const noexcept { return format_; }
  std::size_t BytesPerPixel() const noexcept { return format_ == PixelFormat::Rgb24 ? 3 : 1; }
  std::size_t RowBytes() const noexcept {
    return BytesPerPixel() * static_cast<std::size_t>(width_);
  }
  std::size_t PixelBytes() const noexcept { return RowBytes() * static_cast<std::size_t>(height_); }

  std::uint8_t* Row(int y) noexcept {
    return pixels_.data() + RowBytes() * static_cast<std::size_t>(y);
  }
  const std::uint8_t* Row(int y) const noexcept {
    return pixels_.data() + RowBytes() * static_cast<std::size_t>(y);
  }

  // Adds a mask with every pixel opaque. Throws PictureTooLarge when it
  // cannot be allocated.
  void AddTransparencyMask();
  bool HasTransparencyMask() const noexcept { return mask_.data() != nullptr; }
  // One byte a pixel, non-zero where the pixel is fully transparent; null
  // without a mask.
  std::uint8_t* MaskRow(int y) noexcept {
    return HasTransparencyMask() ? mask_.data() + static_cast<std::size_t>(width_) * y : nullptr;
  }
  const std::uint8_t* MaskRow(int y) const noexcept {
    return HasTransparencyMask() ? mask_.data() + static_cast<std::size_t>(width_) * y : nullptr;
  }
  // Whether (x, y) lies inside the picture and is fully transparent.
  bool IsTransparent(int x, int y) const noexcept {
    return HasTransparencyMask() && x >= 0 && y >= 0 && x < width_ && y < height_ &&
           MaskRow(y)[x] != 0;
  }

  // What a page's cell sampling (x, y) shows: kTransparentCell for a fully
  // transparent pixel of a picture with a mask, otherwise Pixel(x, y).
  TColor SampledColour(int x, int y) const noexcept {
    return IsTransparent(x, y) ? kTransparentCell : Pixel(x, y);
  }

  // All 256 palette slots of an indexed picture (unused ones black), so that a
  // copy in another shape reads every index as this one does.
  std::span<const TColor, kMaxPaletteSize> Palette() const noexcept { return palette_; }

  // The colour at (x, y), or CLR_INVALID outside the picture.
  TColor Pixel(int x, int y) const noexcept {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      return CLR_INVALID;
    }
    const std::uint8_t* row = Row(y);
    if (format_ == PixelFormat::Indexed8) {
      return palette_[row[x]];
    }
    const std::uint8_t* rgb = row + 3 * static_cast<std::size_t>(x);
    return MakeColor(rgb[0], rgb[1], rgb[2]);
  }

 private:
  Picture(int width, int height, PixelFormat format);

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Rgb24;
  LargeBuffer pixels_;
  LargeBuffer mask_;  // empty unless a load keeps transparency
  // All 256 slots exist so that any index reads safely; unused ones stay black.
  std::array<TColor, kMaxPaletteSize> palette_{};
};

}  // namespace mosaiku
