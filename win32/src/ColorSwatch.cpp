/*
 * Paints a child window in one colour that is kept in the window's own user data, so no object has
 * to live beside it. SetSwatchColor stores the colour and invalidates the window, and the next
 * WM_PAINT reads it back.
 */
#include "ColorSwatch.h"

#include "WindowClass.h"

namespace mosaiku::win32 {
namespace {

constexpr wchar_t kClassName[] = L"MosaikuColorSwatch";

LRESULT CALLBACK SwatchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const auto color = static_cast<TColor>(GetWindowLongPtrW(window, GWLP_USERDATA));
  PAINTSTRUCT paint;
  HDC device = BeginPaint(window, &paint);
  RECT area;
  GetClientRect(window, &area);
  HBRUSH fill = CreateSolidBrush(color == CLR_INVALID ? RGB(0, 0, 0) : color);
  FillRect(device, &area, fill);
  DeleteObject(fill);
  FrameRect(device, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(window, &paint);
  return 0;
}

}  // namespace

HWND CreateColorSwatch(HWND parent, int id, RECT place) {
  // The static's initialiser registers the class once, at the first swatch; the comma expression
  // only gives it a value to hold.
  static const bool registered = (RegisterWindowClass(kClassName, SwatchProcedure), true);
  (void)registered;
  HWND swatch = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  // A new window's user data is zero, which would paint black.
  SetSwatchColor(swatch, RGB(255, 255, 255));
  return swatch;
}

void SetSwatchColor(HWND swatch, TColor color) {
  SetWindowLongPtrW(swatch, GWLP_USERDATA, static_cast<LONG_PTR>(color));
  // No erasing is asked for, as the fill covers the whole client area.
  InvalidateRect(swatch, nullptr, FALSE);
}

}  // namespace mosaiku::win32
