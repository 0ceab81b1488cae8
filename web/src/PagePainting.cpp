/*
 * Fills caller-owned canvas buffers with 32-bit pixels, row by row from the top, for a stretched
 * picture and for a page preview. The preview is layered: ground first, then the visible part of
 * the page drawn into a scratch buffer and copied over with its byte order changed. Both functions
 * write width x height words without checking the span's size, so the caller must supply that
 * many.
 */
#include "PagePainting.h"

#include <algorithm>
#include <vector>

#include "mosaiku/rules/StretchMapping.h"

namespace mosaiku::web {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// The ground around a fitted page, and the checkerboard's two greys.
constexpr std::uint32_t kGround = kOpaque | 0xA0A0A0u;
constexpr std::uint32_t kLightSquare = kOpaque | 0xCCCCCCu;
constexpr std::uint32_t kDarkSquare = kOpaque | 0x999999u;
// What DrawPage leaves in a cell without a colour.
constexpr std::uint32_t kNoColour = 0;

std::uint32_t RgbaOf(TColor color) {
  // A TColor holds red in its low byte, as RGBA bytes do.
  return kOpaque | (color & 0xFFFFFFu);
}

// DrawPage's 0xAARRGGBB as RGBA bytes.
std::uint32_t RgbaOfArgb(std::uint32_t argb) {
  // Green and alpha stay put while red and blue change places: 0xFF112233 becomes 0xFF332211.
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

void DrawStretched(const Picture& picture, int width, int height, std::span<std::uint32_t> rgba) {
  // The column mapping is the same for each line, so it is worked out once.
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) {
    columns[static_cast<std::size_t>(i)] = rules::BoxToPicture(i, picture.Width(), width);
  }
  for (int j = 0; j < height; ++j) {
    const int y = rules::BoxToPicture(j, picture.Height(), height);
    std::uint32_t* line = rgba.data() + static_cast<std::size_t>(j) * width;
    for (int i = 0; i < width; ++i) {
      line[i] = RgbaOf(picture.Pixel(columns[static_cast<std::size_t>(i)], y));
    }
  }
}

void DrawPreview(const PageCells& cells, const PageGeometry& page,
                 const rules::PreviewPlacement& placement, int width, int height, int square,
                 std::span<std::uint32_t> rgba) {
  // The ground comes first, so an empty view still leaves a fully painted canvas.
  std::fill_n(rgba.begin(), static_cast<std::ptrdiff_t>(width) * height, kGround);
  const PageView& view = placement.view;
  if (view.width <= 0 || view.height <= 0) {
    return;
  }
  std::vector<std::uint32_t> drawn(static_cast<std::size_t>(view.width) * view.height);
  DrawPage(cells, page, view, drawn, kNoColour);
  for (int y = 0; y < view.height; ++y) {
    const std::uint32_t* from = drawn.data() + static_cast<std::size_t>(y) * view.width;
    // Nothing clips here: origin plus view must lie within the canvas.
    std::uint32_t* to =
        rgba.data() + static_cast<std::size_t>(placement.origin.y + y) * width + placement.origin.x;
    for (int x = 0; x < view.width; ++x) {
      if (from[x] == kNoColour) {
        // Counting from the page's corner keeps squares fixed to the page while scrolling: with
        // square 8, left 12 and x 4 give column 2.
        const std::int64_t column = (view.left + x) / square;
        const std::int64_t row = (view.top + y) / square;
        to[x] = (column + row) % 2 == 0 ? kLightSquare : kDarkSquare;
      } else {
        to[x] = RgbaOfArgb(from[x]);
      }
    }
  }
}

}  // namespace mosaiku::web
