/*
 * Paints one page of cells in a child window, fitted or at 1:1 with scroll bars, and reports the
 * colour under a left press or drag. ShowPage, SetZoom and WM_SIZE refit the scroll bars and
 * invalidate; the pixels are made later, in WM_PAINT. Painting and probing both start from
 * Placement, so a probe reads the page where it is painted. Requests from the bars, the keys and
 * the wheel all end in ScrollTo. Drawn pixels are kept with their placement and reused until it
 * differs or is reset.
 */
#include "PageCanvas.h"

#include <windowsx.h>

#include <algorithm>
#include <limits>
#include <span>

#include "WindowClass.h"
#include "mosaiku/rules/FormTable.h"

namespace mosaiku::win32 {
namespace {

constexpr wchar_t kClassName[] = L"MosaikuPageCanvas";
// Scrolled this many pixels at 96 dots per inch by an arrow key, three of
// them by a wheel notch.
constexpr int kScrollStep = 20;
constexpr int kWheelSteps = 3;
// What DrawPage leaves where a cell has no colour, for the checkerboard under it.
constexpr std::uint32_t kTransparentPixel = 0;
// Squares of 8 pixels at 96 dots per inch in two light greys, the usual sign
// of transparency, laid from the page's corner.
constexpr int kCheckerSquare = 8;
constexpr std::uint32_t kCheckerLight = 0xFFCCCCCCu;
constexpr std::uint32_t kCheckerDark = 0xFF999999u;

void RegisterClassOnce() {
  static const bool registered = (RegisterWindowClass(kClassName, DefWindowProcW), true);
  (void)registered;
}

// The furthest scroll position, 0 when the content fits: 1200 pixels in a viewport of 500 give
// 700. The cap at half of int's maximum leaves room for the viewport that UpdateScrollBars adds.
int ScrollRange(std::int64_t content, int viewport) {
  return static_cast<int>(
      std::clamp<std::int64_t>(content - viewport, 0, std::numeric_limits<int>::max() / 2));
}

}  // namespace

PageCanvas::PageCanvas(HWND parent, int id, Events events) : events_(std::move(events)) {
  RegisterClassOnce();
  window_ = CreateWindowExW(0, kClassName, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL, 0, 0, 0,
                            0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
  HandMessagesTo<PageCanvas, &PageCanvas::Handle>(window_, this);
  UpdateScrollBars();
}

// The parent may have destroyed the child window already while window_ keeps its old handle, hence
// the IsWindow test.
PageCanvas::~PageCanvas() {
  if (window_ != nullptr && IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  }
}

void PageCanvas::ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings) {
  cells_ = std::move(cells);
  geometry_ = cells_ ? GeometryOf(cells_->Columns(), cells_->Rows(), settings) : PageGeometry{};
  // A new page can have the very placement of the old one, which the comparison in Drawn would
  // take for no change.
  drawnPlacement_.reset();
  // The scroll position is not reset, only clamped to the new page's range.
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, FALSE);
}

void PageCanvas::SetZoom(Zoom zoom) {
  if (zoom == zoom_) {
    return;
  }
  zoom_ = zoom;
  // Fit makes both ranges 0, which clamps the position to 0 as well: coming back to 1:1 starts at
  // the page's corner.
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, FALSE);
}

void PageCanvas::SetDpi(int dpi) {
  dpi_ = dpi;
  // The checkerboard's squares change size with the resolution even where the placement stays the
  // same.
  drawnPlacement_.reset();
  InvalidateRect(window_, nullptr, FALSE);
}

rules::PixelSize PageCanvas::ViewportSize() const {
  RECT client{};
  GetClientRect(window_, &client);
  return {client.right, client.bottom};
}

rules::PreviewPlacement PageCanvas::Placement() const {
  if (!ShowsPage()) {
    return {};
  }
  if (zoom_ == Zoom::Fit) {
    return rules::FitPlacement(geometry_, ViewportSize());
  }
  return rules::ScrolledPlacement(geometry_, ViewportSize(), 1.0, scroll_);
}

void PageCanvas::UpdateScrollBars() {
  // SetScrollInfo can show or hide a bar, which resizes the client area and sends WM_SIZE, and so
  // calls this method again from inside itself.
  if (updatingScrollBars_) {
    return;
  }
  updatingScrollBars_ = true;
  const bool scrolls = ShowsPage() && zoom_ == Zoom::ActualSize;
  // A bar shown or hidden changes the other's room: set both until they agree.
  for (int round = 0; round < 3; ++round) {
    // With bars of 17 pixels, a page of 600 x 490 in a bare client of 500 x 500 needs all three
    // rounds. The first shows the horizontal bar and leaves a height of 483, the second shows the
    // vertical bar and leaves a width of 483, and the third widens the horizontal range from 100
    // to 117.
    const rules::PixelSize viewport = ViewportSize();
    const auto set = [&](int bar, std::int64_t content, int shown, int& position) {
      const int range = scrolls ? ScrollRange(content, shown) : 0;
      position = std::clamp(position, 0, range);
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMin = 0;
      // Windows lets a bar reach nMax - nPage + 1. For a range of 700 and a viewport of 500, nMax
      // is 1199 and the last position is 700. A range of 0 leaves nMax at nMin, which hides the
      // bar.
      info.nMax = range > 0 ? range + shown - 1 : 0;
      info.nPage = range > 0 ? static_cast<UINT>(shown) : 0;
      info.nPos = position;
      SetScrollInfo(window_, bar, &info, TRUE);
    };
    set(SB_HORZ, geometry_.pageWidth, viewport.width, scroll_.x);
    set(SB_VERT, geometry_.pageHeight, viewport.height, scroll_.y);
    if (ViewportSize() == viewport) {
      break;
    }
  }
  updatingScrollBars_ = false;
}

void PageCanvas::ScrollTo(int bar, int position) {
  int& current = bar == SB_HORZ ? scroll_.x : scroll_.y;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(window_, bar, &info);
  // The inverse of the sum in UpdateScrollBars; a page of 0 means that there is nothing to scroll.
  const int range = info.nPage > 0 ? info.nMax - static_cast<int>(info.nPage) + 1 : 0;
  const int clamped = std::clamp(position, 0, std::max(0, range));
  if (clamped == current) {
    return;
  }
  current = clamped;
  SetScrollPos(window_, bar, clamped, TRUE);
  InvalidateRect(window_, nullptr, FALSE);
}

void PageCanvas::Scroll(int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, bar, &info);
  const int step = rules::ScaledToDpi(kScrollStep, dpi_);
  const int page = std::max(step, static_cast<int>(info.nPage));
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP:
      position -= step;
      break;
    case SB_LINEDOWN:
      position += step;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      // Lies past the last position; ScrollTo clamps it.
      position = info.nMax;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The request itself carries only 16 bits of the thumb's position, nTrackPos all 32.
      position = info.nTrackPos;
      break;
    default:
      return;
  }
  ScrollTo(bar, position);
}

const std::vector<std::uint32_t>& PageCanvas::Drawn(const rules::PreviewPlacement& placement) {
  // An empty drawnPlacement_ equals no placement, so a reset forces a new drawing. The returned
  // reference shows the new pixels after the next redraw.
  if (drawnPlacement_ == placement) {
    return drawn_;
  }
  const PageView& view = placement.view;
  drawn_.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height), 0);
  DrawPage(*cells_, geometry_, view, drawn_, kTransparentPixel);
  const int square = rules::ScaledToDpi(kCheckerSquare, dpi_);
  for (int j = 0; j < view.height; ++j) {
    for (int i = 0; i < view.width; ++i) {
      std::uint32_t& pixel = drawn_[static_cast<std::size_t>(j) * view.width + i];
      if (pixel == kTransparentPixel) {
        pixel = (i / square + j / square) % 2 == 0 ? kCheckerDark : kCheckerLight;
      }
    }
  }
  drawnPlacement_ = placement;
  return drawn_;
}

void PageCanvas::Paint() {
  PAINTSTRUCT paint;
  const HDC device = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  if (ShowsPage()) {
    const rules::PreviewPlacement placement = Placement();
    const PageView& view = placement.view;
    if (view.width > 0 && view.height > 0) {
      const std::vector<std::uint32_t>& pixels = Drawn(placement);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = view.width;
      info.bmiHeader.biHeight = -view.height;  // top row first
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      // One drawn pixel on each device pixel, never blended.
      SetDIBitsToDevice(device, placement.origin.x, placement.origin.y,
                        static_cast<DWORD>(view.width), static_cast<DWORD>(view.height), 0, 0, 0,
                        static_cast<UINT>(view.height), pixels.data(), &info, DIB_RGB_COLORS);
      // Keeps the fill below off the page just painted. Filling the whole client first would make
      // the page flicker.
      ExcludeClipRect(device, placement.origin.x, placement.origin.y,
                      placement.origin.x + view.width, placement.origin.y + view.height);
    }
  }
  FillRect(device, &client, GetSysColorBrush(COLOR_BTNSHADOW));
  EndPaint(window_, &paint);
}

std::optional<TColor> PageCanvas::ColorAt(int x, int y) const {
  if (!ShowsPage()) {
    return std::nullopt;
  }
  const std::optional<rules::PagePoint> point = rules::PagePointAt(Placement(), {x, y});
  if (!point) {
    return std::nullopt;
  }
  return PagePixel(*cells_, geometry_, point->x, point->y);
}

void PageCanvas::Probe(LPARAM point) {
  // The macros keep the sign: with the capture held, a pointer left of or above the canvas has
  // negative coordinates.
  if (const std::optional<TColor> color = ColorAt(GET_X_LPARAM(point), GET_Y_LPARAM(point))) {
    if (events_.probed) {
      events_.probed(*color);
    }
  }
}

LRESULT PageCanvas::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SIZE:
      // Comes before the resized event, so that a listener asking for Placement gets the settled
      // viewport.
      UpdateScrollBars();
      InvalidateRect(window_, nullptr, FALSE);
      if (events_.resized) {
        events_.resized();
      }
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, wParam);
      return 0;
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam);
      // A positive delta turns the wheel away from the user, towards the page's top. One notch of
      // 120 at 96 dots per inch gives -120 * 3 * 20 / 120 = -60 pixels. Dividing last keeps part
      // of a notch: a delta of 30 gives -15.
      const int pixels =
          -notches * kWheelSteps * rules::ScaledToDpi(kScrollStep, dpi_) / WHEEL_DELTA;
      ScrollTo(SB_VERT, scroll_.y + pixels);
      return 0;
    }
    case WM_GETDLGCODE:
      // Without this, IsDialogMessageW would use the arrow keys to move the focus among the
      // controls.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT:
          Scroll(SB_HORZ, SB_LINEUP);
          return 0;
        case VK_RIGHT:
          Scroll(SB_HORZ, SB_LINEDOWN);
          return 0;
        case VK_UP:
          Scroll(SB_VERT, SB_LINEUP);
          return 0;
        case VK_DOWN:
          Scroll(SB_VERT, SB_LINEDOWN);
          return 0;
        case VK_PRIOR:
          Scroll(SB_VERT, SB_PAGEUP);
          return 0;
        case VK_NEXT:
          Scroll(SB_VERT, SB_PAGEDOWN);
          return 0;
        case VK_HOME:
          Scroll(SB_VERT, SB_TOP);
          return 0;
        case VK_END:
          Scroll(SB_VERT, SB_BOTTOM);
          return 0;
        default:
          break;
      }
      break;
    case WM_LBUTTONDOWN:
      // The canvas keeps the pointer until the button is released, so a drag
      // over its edge probes nothing and ends cleanly.
      SetFocus(window_);
      SetCapture(window_);
      Probe(lParam);
      return 0;
    case WM_MOUSEMOVE:
      // A drag that began in another window does not hold this capture and probes nothing.
      if ((wParam & MK_LBUTTON) != 0 && GetCapture() == window_) {
        Probe(lParam);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == window_) {
        ReleaseCapture();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace mosaiku::win32
