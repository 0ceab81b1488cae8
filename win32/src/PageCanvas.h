#pragma once

#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/rules/PreviewPlacement.h"

namespace mosaiku::win32 {

// The page drawn as the browsers draw it, fitted to the canvas or at 1:1
// (one page pixel per device pixel), scrolled by the scroll bars, the wheel
// and the arrow keys. Only the part in view is drawn, by the core's DrawPage,
// and it is kept until the page, the view or the canvas's size changes.
class PageCanvas {
 public:
  enum class Zoom { Fit, ActualSize };

  struct Events {
    // A press or a drag with the left button over the page.
    std::function<void(TColor color)> probed;
    // The canvas changed its size: a fitted page changed its scale.
    std::function<void()> resized;
  };

  PageCanvas(HWND parent, int id, Events events);
  ~PageCanvas();
  PageCanvas(const PageCanvas&) = delete;
  PageCanvas& operator=(const PageCanvas&) = delete;

  HWND Handle() const noexcept { return window_; }
  // The page of these cells at `settings`, or none for no cells.
  void ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings);
  bool ShowsPage() const noexcept { return cells_ != nullptr; }
  const PageGeometry& Geometry() const noexcept { return geometry_; }
  void SetZoom(Zoom zoom);
  Zoom CurrentZoom() const noexcept { return zoom_; }
  // Where the page stands in the canvas now, in its client's device pixels.
  rules::PreviewPlacement Placement() const;
  // The colour of the page pixel under a client point; nothing off the page.
  std::optional<TColor> ColorAt(int x, int y) const;
  // The dots per inch the checkerboard and the scroll steps are sized for.
  void SetDpi(int dpi);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  rules::PixelSize ViewportSize() const;
  void UpdateScrollBars();
  void ScrollTo(int bar, int position);
  void Scroll(int bar, WPARAM request);
  void Paint();
  void Probe(LPARAM point);
  // The page drawn for `placement` over the checkerboard, redrawn only when
  // it differs.
  const std::vector<std::uint32_t>& Drawn(const rules::PreviewPlacement& placement);

  HWND window_ = nullptr;
  Events events_;
  int dpi_ = 96;
  std::shared_ptr<const PageCells> cells_;
  PageGeometry geometry_;
  Zoom zoom_ = Zoom::Fit;
  rules::PixelPoint scroll_;
  bool updatingScrollBars_ = false;
  std::vector<std::uint32_t> drawn_;
  std::optional<rules::PreviewPlacement> drawnPlacement_;
};

}  // namespace mosaiku::win32
