#include "mosaiku/rules/PreviewPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mosaiku::rules {
namespace {

// DrawPage's own mapping of an output pixel to a page pixel.
std::int64_t PageCoordinate(std::int64_t outputPixel, double scale) {
  PageView view;
  view.scale = scale;
  return view.PageX(outputPixel);
}

int Clamped(std::int64_t length, int limit) {
  return static_cast<int>(std::clamp<std::int64_t>(length, 0, limit));
}

// The start of a side of `length` placed at `wanted`, moved as little as
// needed to lie within [first, end); the first when it is too long.
int Within(int wanted, int length, int first, int end) {
  return std::max(first, std::min(wanted, end - length));
}

bool Contains(const DesktopRect& outer, const DesktopRect& inner) {
  return !inner.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top &&
         inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

bool Intersect(const DesktopRect& a, const DesktopRect& b) {
  return !a.IsEmpty() && !b.IsEmpty() && a.left < b.Right() && b.left < a.Right() &&
         a.top < b.Bottom() && b.top < a.Bottom();
}

// The rectangle from (left, top) to just before (right, bottom); empty where
// the corners cross.
DesktopRect Between(int left, int top, int right, int bottom) {
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

class Screen {
 public:
  Screen(const DesktopRect& available, PixelSize preview)
      : available_(available), preview_(preview) {}

  // The preview's frame with its left side at `x`, level with `top` as far as
  // the screen allows; nothing unless it lies on the screen whole.
  std::optional<DesktopRect> AtColumn(int x, int top) const {
    return Whole({x, Within(top, preview_.height, available_.top, available_.Bottom()),
                  preview_.width, preview_.height});
  }
  // The same with its top at `y`, its left side at `left` as far as the screen allows.
  std::optional<DesktopRect> AtRow(int y, int left) const {
    return Whole({Within(left, preview_.width, available_.left, available_.Right()), y,
                  preview_.width, preview_.height});
  }

 private:
  std::optional<DesktopRect> Whole(const DesktopRect& frame) const {
    return Contains(available_, frame) ? std::optional(frame) : std::nullopt;
  }

  DesktopRect available_;
  PixelSize preview_;
};

// The preview, made smaller where it must, in the largest part of the screen
// beside the track bars, level with the main window's top where it can be.
DesktopRect InLargestFreePart(const DesktopRect& mainFrame, PixelSize preview,
                              const DesktopRect& available, const DesktopRect& trackBars) {
  const std::array<DesktopRect, 4> parts = {
      Between(trackBars.Right(), available.top, available.Right(), available.Bottom()),
      Between(available.left, available.top, trackBars.left, available.Bottom()),
      Between(available.left, trackBars.Bottom(), available.Right(), available.Bottom()),
      Between(available.left, available.top, available.Right(), trackBars.top),
  };
  DesktopRect best;
  for (const DesktopRect& part : parts) {
    const PixelSize size{std::min(preview.width, part.width),
                         std::min(preview.height, part.height)};
    if (size.IsEmpty() || static_cast<std::int64_t>(size.width) * size.height <=
                              static_cast<std::int64_t>(best.width) * best.height) {
      continue;
    }
    best = {Within(mainFrame.left, size.width, part.left, part.Right()),
            Within(mainFrame.top, size.height, part.top, part.Bottom()), size.width, size.height};
  }
  if (best.IsEmpty()) {
    return {available.left, available.top, std::min(preview.width, available.width),
            std::min(preview.height, available.height)};
  }
  return best;
}

}  // namespace

std::int64_t ScaledLength(std::int64_t pageLength, double scale) {
  // The product, corrected by the mapping itself wherever its rounding puts
  // a centre on the wrong side of the page's end.
  std::int64_t length =
      static_cast<std::int64_t>(std::floor(static_cast<double>(pageLength) * scale));
  while (PageCoordinate(length, scale) < pageLength) {
    ++length;
  }
  while (length > 0 && PageCoordinate(length - 1, scale) >= pageLength) {
    --length;
  }
  return length;
}

PreviewPlacement FitPlacement(const PageGeometry& page, PixelSize viewport) {
  if (page.pageWidth <= 0 || page.pageHeight <= 0 || viewport.IsEmpty()) {
    return {};
  }
  const double scale = std::min(viewport.width / static_cast<double>(page.pageWidth),
                                viewport.height / static_cast<double>(page.pageHeight));
  PreviewPlacement placement;
  placement.view.scale = scale;
  placement.view.width = Clamped(ScaledLength(page.pageWidth, scale), viewport.width);
  placement.view.height = Clamped(ScaledLength(page.pageHeight, scale), viewport.height);
  placement.origin = {(viewport.width - placement.view.width) / 2,
                      (viewport.height - placement.view.height) / 2};
  return placement;
}

PreviewPlacement ScrolledPlacement(const PageGeometry& page, PixelSize viewport, double scale,
                                   PixelPoint scroll) {
  if (page.pageWidth <= 0 || page.pageHeight <= 0 || viewport.IsEmpty() || scale <= 0) {
    return {};
  }
  const std::int64_t width = ScaledLength(page.pageWidth, scale);
  const std::int64_t height = ScaledLength(page.pageHeight, scale);
  PreviewPlacement placement;
  placement.view.scale = scale;
  placement.view.left =
      std::clamp<std::int64_t>(scroll.x, 0, std::max<std::int64_t>(0, width - viewport.width));
  placement.view.top =
      std::clamp<std::int64_t>(scroll.y, 0, std::max<std::int64_t>(0, height - viewport.height));
  placement.view.width = Clamped(width - placement.view.left, viewport.width);
  placement.view.height = Clamped(height - placement.view.top, viewport.height);
  return placement;
}

std::optional<PagePoint> PagePointAt(const PreviewPlacement& placement, PixelPoint pixel) {
  const int i = pixel.x - placement.origin.x;
  const int j = pixel.y - placement.origin.y;
  if (i < 0 || j < 0 || i >= placement.view.width || j >= placement.view.height) {
    return std::nullopt;
  }
  return PagePoint{placement.view.PageX(i), placement.view.PageY(j)};
}

DesktopRect PreviewWindowFrame(const DesktopRect& mainFrame, PixelSize previewFrame,
                               const DesktopRect& available, const DesktopRect& trackBars) {
  const Screen screen(available, previewFrame);
  const int width = previewFrame.width;
  const int height = previewFrame.height;
  for (const std::optional<DesktopRect>& frame :
       {screen.AtColumn(mainFrame.Right(), mainFrame.top),
        screen.AtColumn(mainFrame.left - width, mainFrame.top),
        screen.AtRow(mainFrame.Bottom(), mainFrame.left),
        screen.AtColumn(trackBars.Right(), mainFrame.top),
        screen.AtColumn(trackBars.left - width, mainFrame.top),
        screen.AtRow(trackBars.Bottom(), mainFrame.left),
        screen.AtRow(trackBars.top - height, mainFrame.left)}) {
    if (frame && !Intersect(*frame, trackBars)) {
      return *frame;
    }
  }
  return InLargestFreePart(mainFrame, previewFrame, available, trackBars);
}

}  // namespace mosaiku::rules
