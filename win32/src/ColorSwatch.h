#pragma once

#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

namespace mosaiku::win32 {

// The colour swatch: a rectangle filled with the probed colour inside a black
// 1-pixel outline. CLR_INVALID fills black.
HWND CreateColorSwatch(HWND parent, int id, RECT place);
void SetSwatchColor(HWND swatch, TColor color);

}  // namespace mosaiku::win32
