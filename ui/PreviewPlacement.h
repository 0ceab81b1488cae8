#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>

#include "mosaiku/core/PageDrawing.h"

namespace mosaiku::ui {

// Where the page stands in the preview's viewport, in the viewport's device
// pixels: the part of the page drawn at its scale, and the viewport pixel its
// top-left output pixel lands on.
struct PreviewPlacement {
  PageView view;
  QPoint origin;

  bool operator==(const PreviewPlacement& other) const {
    return view.scale == other.view.scale && view.left == other.view.left &&
           view.top == other.view.top && view.width == other.view.width &&
           view.height == other.view.height && origin == other.origin;
  }
};

// A page pixel, counted from the page's top-left corner.
struct PagePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;

  bool operator==(const PagePoint&) const = default;
};

// The length of a page side drawn at `scale` output pixels per page pixel:
// the output pixels whose centres fall on the page (DrawPage's mapping).
std::int64_t ScaledLength(std::int64_t pageLength, double scale);

// The whole page in a viewport of `viewport` device pixels, its proportions
// kept, as large as fits (small pages are enlarged), centred.
PreviewPlacement FitPlacement(const PageGeometry& page, QSize viewport);

// The page at `scale` (the device pixel ratio at 1:1) scrolled by `scroll`
// output pixels from its top-left corner; the scroll is kept within the page,
// and a page smaller than the viewport stands in its top-left corner, as a
// browser shows it.
PreviewPlacement ScrolledPlacement(const PageGeometry& page, QSize viewport, double scale,
                                   QPoint scroll);

// The page pixel that viewport device pixel `pixel` shows, by the same
// mapping that draws it; nothing where the viewport shows no page.
std::optional<PagePoint> PagePointAt(const PreviewPlacement& placement, QPoint pixel);

}  // namespace mosaiku::ui
