/*
 * Lets Qt code use the placement rules by turning sizes and points into the rules' own types and
 * the results back, with no arithmetic of its own.
 */
#include "PreviewPlacement.h"

#include "mosaiku/rules/PreviewPlacement.h"

namespace mosaiku::ui {
namespace {

rules::PixelSize PixelSizeOf(QSize size) {
  return {size.width(), size.height()};
}

PreviewPlacement FromRules(const rules::PreviewPlacement& placement) {
  return {placement.view, QPoint(placement.origin.x, placement.origin.y)};
}

}  // namespace

PreviewPlacement FitPlacement(const PageGeometry& page, QSize viewport) {
  return FromRules(rules::FitPlacement(page, PixelSizeOf(viewport)));
}

PreviewPlacement ScrolledPlacement(const PageGeometry& page, QSize viewport, double scale,
                                   QPoint scroll) {
  return FromRules(
      rules::ScrolledPlacement(page, PixelSizeOf(viewport), scale, {scroll.x(), scroll.y()}));
}

// Pass the placement the page was last drawn with, since another scroll or scale would name a
// different page pixel.
std::optional<PagePoint> PagePointAt(const PreviewPlacement& placement, QPoint pixel) {
  return rules::PagePointAt({placement.view, {placement.origin.x(), placement.origin.y()}},
                            {pixel.x(), pixel.y()});
}

}  // namespace mosaiku::ui
