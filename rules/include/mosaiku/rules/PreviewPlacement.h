#pragma once

#include <cstdint>
#include <optional>

#include "mosaiku/core/PageDrawing.h"

namespace mosaiku::rules {

// A point and a size in device pixels, and a rectangle on the desktop (its
// right and bottom edges just past its last pixel).
struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};
struct PixelSize {
  int width = 0;
  int height = 0;
  bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
  bool operator==(const PixelSize&) const = default;
};
struct DesktopRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const noexcept { return left + width; }
  int Bottom() const noexcept { return top + height; }
  bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
  bool operator==(const DesktopRect&) const = default;
};

// The preview window's size at 96 dots per inch when it first opens.
inline constexpr PixelSize kPreviewSize{760, 560};

// Where the page stands in the preview's viewport, in the viewport's device
// pixels: the part of the page drawn at its scale, and the viewport pixel its
// top-left output pixel lands on.
struct PreviewPlacement {
  PageView view;
  PixelPoint origin;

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
PreviewPlacement FitPlacement(const PageGeometry& page, PixelSize viewport);

// The page at `scale` (the device pixel ratio at 1:1) scrolled by `scroll`
// output pixels from its top-left corner; the scroll is kept within the page,
// and a page smaller than the viewport stands in its top-left corner, as a
// browser shows it.
PreviewPlacement ScrolledPlacement(const PageGeometry& page, PixelSize viewport, double scale,
                                   PixelPoint scroll);

// The page pixel that viewport device pixel `pixel` shows, by the same
// mapping that draws it; nothing where the viewport shows no page.
std::optional<PagePoint> PagePointAt(const PreviewPlacement& placement, PixelPoint pixel);

// Where the page preview opens, as its frame on the desktop: beside the main
// window where the screen's `available` rectangle has room for it, to the
// right, else to the left, else below (level with the main window's top, or
// its left side, as far as the screen allows). Failing those, anywhere on
// the screen that leaves the main window's track bars (`trackBars`) free, so
// that a bar can be moved while the preview shows the page; on a screen too
// small even for that, the preview is made smaller, in the largest free
// part. All rectangles are frames in desktop coordinates.
DesktopRect PreviewWindowFrame(const DesktopRect& mainFrame, PixelSize previewFrame,
                               const DesktopRect& available, const DesktopRect& trackBars);

}  // namespace mosaiku::rules
