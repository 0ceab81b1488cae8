#include "mosaiku/core/PictureTurn.h"

#include <algorithm>
#include <cstring>

namespace mosaiku {
namespace {

// Where stored pixel (x, y) lands in the upright picture, as a start and two
// steps: upright = origin + x * alongRow + y * alongColumn, counted in pixels.
struct Mapping {
  std::ptrdiff_t origin;
  std::ptrdiff_t alongRow;
  std::ptrdiff_t alongColumn;
};

Mapping MappingFor(int orientation, std::ptrdiff_t width, std::ptrdiff_t height) {
  // For 1 to 4 the upright picture is width wide; for 5 to 8, height wide.
  const std::ptrdiff_t w = width;
  const std::ptrdiff_t h = height;
  switch (orientation) {
    case 2:  // mirrored left to right
      return {w - 1, -1, w};
    case 3:  // turned half round
      return {w * h - 1, -1, -w};
    case 4:  // mirrored top to bottom
      return {w * (h - 1), 1, -w};
    case 5:  // mirrored about the main diagonal: stored rows become columns
      return {0, h, 1};
    case 6:  // stored turned a quarter anticlockwise: turn it clockwise
      return {h - 1, h, -1};
    case 7:  // mirrored about the other diagonal
      return {w * h - 1, -h, -1};
    case 8:  // stored turned a quarter clockwise: turn it anticlockwise
      return {h * (w - 1), -h, 1};
    default:
      return {0, 1, w};
  }
}

// Copies pixels of `size` bytes along the mapping, in square tiles so that
// the reads and the scattered writes of a quarter turn both stay in the cache.
template <std::size_t size>
void CopyTurned(const Picture& stored, Picture& upright, const Mapping& mapping) {
  constexpr int kTile = 64;
  const std::uint8_t* const source = stored.Height() > 0 ? stored.Row(0) : nullptr;
  std::uint8_t* const target = upright.Height() > 0 ? upright.Row(0) : nullptr;
  const std::ptrdiff_t width = stored.Width();
  for (int top = 0; top < stored.Height(); top += kTile) {
    const int bottom = std::min(top + kTile, stored.Height());
    for (int left = 0; left < stored.Width(); left += kTile) {
      const int right = std::min(left + kTile, stored.Width());
      for (std::ptrdiff_t y = top; y < bottom; ++y) {
        const std::uint8_t* from = source + (y * width + left) * std::ptrdiff_t{size};
        std::ptrdiff_t to = mapping.origin + left * mapping.alongRow + y * mapping.alongColumn;
        for (int x = left; x < right; ++x, from += size, to += mapping.alongRow) {
          std::memcpy(target + to * std::ptrdiff_t{size}, from, size);
        }
      }
    }
  }
}

}  // namespace

bool IsTurningOrientation(int orientation) noexcept {
  return orientation >= 2 && orientation <= 8;
}

Picture TurnUpright(const Picture& stored, int orientation) {
  const bool swapsSides = orientation >= 5 && orientation <= 8;
  const int width = swapsSides ? stored.Height() : stored.Width();
  const int height = swapsSides ? stored.Width() : stored.Height();
  const Mapping mapping = MappingFor(orientation, stored.Width(), stored.Height());
  if (stored.Format() == Picture::PixelFormat::Indexed8) {
    Picture upright = Picture::CreateIndexed(width, height, stored.Palette());
    CopyTurned<1>(stored, upright, mapping);
    return upright;
  }
  Picture upright = Picture::CreateRgb(width, height);
  CopyTurned<3>(stored, upright, mapping);
  return upright;
}

}  // namespace mosaiku
