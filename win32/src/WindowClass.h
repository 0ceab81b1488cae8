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

// The form's background: the standard button-face colour.
inline HBRUSH ButtonFaceBrush() {
  return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

}  // namespace mosaiku::win32
