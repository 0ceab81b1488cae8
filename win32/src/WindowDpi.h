#pragma once

// clang-format off
#include <windows.h>
// clang-format on

namespace mosaiku::win32 {

// The dots per inch `window` is drawn at: its monitor's where the system
// tells (Windows 10 1607 on), else the system's. Never less than 96.
int WindowDpi(HWND window);

// The frame whose client area is `width` x `height` at `dpi`, with these
// styles and no menu; at the left top corner.
RECT FrameForClient(int width, int height, DWORD style, DWORD exStyle, int dpi);

}  // namespace mosaiku::win32
