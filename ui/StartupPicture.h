#pragma once

#include "mosaiku/core/Picture.h"

namespace mosaiku::ui {

// The picture the box shows until the first load: a JPEG built into the
// program, exactly the box's size, decoded like any loaded file.
Picture DecodeStartupPicture(int displayDepth);

}  // namespace mosaiku::ui
