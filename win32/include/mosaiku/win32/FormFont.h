#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <string_view>

namespace mosaiku::win32 {

// The form's face at `dpi`: its 8 points scaled, and above 96 dots per inch
// a pixel smaller at a time while a label's longest text would not fit its
// label (a stand-in face may grow faster than the labels do).
HFONT CreateFormFont(int dpi);

// How wide `text` (UTF-8) is drawn in `font`, each digit as wide as the
// face's widest: the width of any number of as many digits.
int WidestTextWidth(HFONT font, std::string_view text);

}  // namespace mosaiku::win32
