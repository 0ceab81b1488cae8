#pragma once

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>

#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/rules/PreviewPlacement.h"

namespace mosaiku::ui {

using rules::PagePoint;
using rules::ScaledLength;

// The rules' placement (mosaiku/rules/PreviewPlacement.h), its origin a Qt point.
struct PreviewPlacement {
  PageView view;
  QPoint origin;

  bool operator==(const PreviewPlacement& other) const {
    return rules::PreviewPlacement{view, {origin.x(), origin.y()}} ==
           rules::PreviewPlacement{other.view, {other.origin.x(), other.origin.y()}};
  }
};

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
