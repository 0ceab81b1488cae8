#include "PictureView.h"

#include <windowsx.h>

#include "WindowClass.h"
#include "mosaiku/rules/StretchMapping.h"

namespace mosaiku::win32 {
namespace {

constexpr wchar_t kClassName[] = L"MosaikuPictureBox";

void RegisterClassOnce() {
  static const bool registered =
      (RegisterWindowClass(kClassName, DefWindowProcW, nullptr, CS_DBLCLKS), true);
  (void)registered;
}

}  // namespace

PictureView::PictureView(HWND parent, int id, RECT place, Mouse mouse)
    : mouse_(std::move(mouse)),
      width_(place.right - place.left),
      height_(place.bottom - place.top),
      shown_(std::size_t(width_) * std::size_t(height_), 0x00FFFFFF) {
  RegisterClassOnce();
  window_ = CreateWindowExW(
      0, kClassName, L"", WS_CHILD | WS_VISIBLE, place.left, place.top, width_, height_, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

void PictureView::SetPicture(std::shared_ptr<const Picture> picture) {
  picture_ = std::move(picture);
  Stretch();
}

void PictureView::Stretch() {
  shown_.assign(std::size_t(width_) * std::size_t(height_), 0x00FFFFFF);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const TColor color = ColorAt(x, y);
      shown_[std::size_t(width_) * std::size_t(y) + std::size_t(x)] =
          (std::uint32_t{RedOf(color)} << 16) | (std::uint32_t{GreenOf(color)} << 8) |
          BlueOf(color);
    }
  }
  InvalidateRect(window_, nullptr, FALSE);
}

TColor PictureView::ColorAt(int x, int y) const noexcept {
  return picture_->Pixel(rules::BoxToPicture(x, picture_->Width(), width_),
                         rules::BoxToPicture(y, picture_->Height(), height_));
}

void PictureView::Paint() {
  PAINTSTRUCT paint;
  HDC device = BeginPaint(window_, &paint);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Each screen pixel takes one stretched pixel: no blending, ever; on
  // palette screens the system dithers.
  const int depth = GetDeviceCaps(device, BITSPIXEL) * GetDeviceCaps(device, PLANES);
  SetStretchBltMode(device, depth <= 8 ? HALFTONE : COLORONCOLOR);
  StretchDIBits(device, 0, 0, width_, height_, 0, 0, width_, height_, shown_.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
  EndPaint(window_, &paint);
}

LRESULT CALLBACK PictureView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<PictureView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      view->Paint();
      return 0;
    case WM_SIZE:
      // The form laid out at another scale.
      if (view != nullptr && (LOWORD(lParam) != view->width_ || HIWORD(lParam) != view->height_)) {
        view->width_ = LOWORD(lParam);
        view->height_ = HIWORD(lParam);
        view->Stretch();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click probes as every press does, then
      // opens the page preview.
      SetCapture(window);
      view->dragging_ = true;
      if (view->mouse_.down) {
        view->mouse_.down(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      }
      if (view->mouse_.doubleClicked) {
        view->mouse_.doubleClicked();
      }
      return 0;
    case WM_LBUTTONDOWN:
      // The box keeps the pointer until the left button is released, so a
      // drag probes beyond the box's edges.
      SetCapture(window);
      view->dragging_ = true;
      [[fallthrough]];
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (view->mouse_.down) {
        view->mouse_.down(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      }
      return 0;
    case WM_LBUTTONUP:
      view->dragging_ = false;
      if (GetCapture() == window) {
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Taken away (a box shows, another window takes the pointer): the drag
      // is over.
      view->dragging_ = false;
      return 0;
    case WM_MOUSEMOVE:
      // A drag begun elsewhere crosses the box without probing it.
      if (view->dragging_ && view->mouse_.drag) {
        view->mouse_.drag(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace mosaiku::win32
