/*
 * Works out which part of the page the preview draws and where, and maps a viewport pixel back to
 * the page. Both placements measure the drawn page with ScaledLength, which relies on the same
 * PageX mapping as PagePointAt, so sizes and probed pixels agree at the page's edges. An empty
 * page or viewport gives a default placement.
 */
#include "PreviewPlacement.h"

#include <algorithm>
#include <cmath>

namespace mosaiku::ui {
namespace {

// DrawPage's own mapping of an output pixel to a page pixel.
std::int64_t PageCoordinate(std::int64_t outputPixel, double scale) {
  PageView view;
  view.scale = scale;
  return view.PageX(outputPixel);
}

int Clamped(std::int64_t length, int limit) {
  // The limit is applied in 64 bits, before the cast, so a very long page cannot overflow the int.
  return static_cast<int>(std::clamp<std::int64_t>(length, 0, limit));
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

PreviewPlacement FitPlacement(const PageGeometry& page, QSize viewport) {
  if (page.pageWidth <= 0 || page.pageHeight <= 0 || viewport.isEmpty()) {
    return {};
  }
  // The tighter side decides: a page of 1000 x 500 in a viewport of 800 x 600 gets min(0.8, 1.2) =
  // 0.8, is drawn 800 x 400 and starts at (0, 100).
  const double scale = std::min(viewport.width() / static_cast<double>(page.pageWidth),
                                viewport.height() / static_cast<double>(page.pageHeight));
  PreviewPlacement placement;
  placement.view.scale = scale;
  placement.view.width = Clamped(ScaledLength(page.pageWidth, scale), viewport.width());
  placement.view.height = Clamped(ScaledLength(page.pageHeight, scale), viewport.height());
  placement.origin = {(viewport.width() - placement.view.width) / 2,
                      (viewport.height() - placement.view.height) / 2};
  return placement;
}

PreviewPlacement ScrolledPlacement(const PageGeometry& page, QSize viewport, double scale,
                                   QPoint scroll) {
  if (page.pageWidth <= 0 || page.pageHeight <= 0 || viewport.isEmpty() || scale <= 0) {
    return {};
  }
  const std::int64_t width = ScaledLength(page.pageWidth, scale);
  const std::int64_t height = ScaledLength(page.pageHeight, scale);
  PreviewPlacement placement;
  placement.view.scale = scale;
  // A page 2000 output pixels wide in a viewport of 800 scrolls to 1200 at most. The inner max
  // keeps the upper bound at 0 for a page narrower than the viewport, as clamp needs bounds in
  // order.
  placement.view.left =
      std::clamp<std::int64_t>(scroll.x(), 0, std::max<std::int64_t>(0, width - viewport.width()));
  placement.view.top = std::clamp<std::int64_t>(
      scroll.y(), 0, std::max<std::int64_t>(0, height - viewport.height()));
  placement.view.width = Clamped(width - placement.view.left, viewport.width());
  placement.view.height = Clamped(height - placement.view.top, viewport.height());
  return placement;
}

std::optional<PagePoint> PagePointAt(const PreviewPlacement& placement, QPoint pixel) {
  // Counted from the drawn part's corner, so the margins around a fitted page fall outside the
  // range and give nothing.
  const int i = pixel.x() - placement.origin.x();
  const int j = pixel.y() - placement.origin.y();
  if (i < 0 || j < 0 || i >= placement.view.width || j >= placement.view.height) {
    return std::nullopt;
  }
  return PagePoint{placement.view.PageX(i), placement.view.PageY(j)};
}

}  // namespace mosaiku::ui
