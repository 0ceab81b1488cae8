#pragma once

#include "mosaiku/core/Picture.h"

namespace mosaiku {

// The eight ways a camera stores a photo, numbered as EXIF numbers them: the
// stored picture's first row and first column appear on the viewer's
//   1 top / left      2 top / right     3 bottom / right   4 bottom / left
//   5 left / top      6 right / top     7 right / bottom   8 left / bottom
// 5 to 8 swap width and height. Other values are taken as 1.
inline constexpr int kUprightOrientation = 1;

bool IsTurningOrientation(int orientation) noexcept;

// The stored picture as a viewer shows it: a new picture of the same format and
// palette. Throws Error when its pixel store cannot be allocated.
Picture TurnUpright(const Picture& stored, int orientation);

}  // namespace mosaiku
