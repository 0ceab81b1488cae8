#pragma once

// clang-format off
#include <windows.h>
// clang-format on

namespace mosaiku::win32 {

// Registers the window class `name` of this program with its window procedure,
// the arrow cursor, `background` (none: the procedure paints it all) and the
// class styles `style` (CS_DBLCLKS for a window told of double clicks).
// Every window of the program registers its class through here once, before
// its first window is made.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background = nullptr,
                         UINT style = 0);

// A window procedure that hands every message to the object whose address is
// in the window's user data, through its member `handle`, and to the system's
// own procedure once the object has cleared it (as it goes before its window).
template <typename Owner, LRESULT (Owner::*handle)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK OwnedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return (owner->*handle)(message, wParam, lParam);
}

// From now on `owner` handles the messages of `window` (OwnedWindowProcedure).
template <typename Owner, LRESULT (Owner::*handle)(UINT, WPARAM, LPARAM)>
void HandMessagesTo(HWND window, Owner* owner) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  SetWindowLongPtrW(window, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(&OwnedWindowProcedure<Owner, handle>));
}

// The form's background: the standard button-face colour.
inline HBRUSH ButtonFaceBrush() {
  return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

}  // namespace mosaiku::win32
