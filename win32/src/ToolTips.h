#pragma once

// clang-format off
#include <windows.h>
// clang-format on
#include <string>

namespace mosaiku::win32 {

// A tooltip window of `owner`'s, shown even while `owner` is inactive, its
// texts taken as they are (no '&' prefixes).
HWND CreateToolTipWindow(HWND owner);

// Shows `text` from `tips` while the pointer rests on `control`, a child of
// `owner`; the tooltip keeps its own copy of the text.
void AddToolTip(HWND tips, HWND owner, HWND control, const std::wstring& text);

}  // namespace mosaiku::win32
