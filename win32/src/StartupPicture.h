#pragma once

#include "mosaiku/core/Picture.h"

namespace mosaiku::win32 {

// The picture the box shows until the first load, stored in the program's
// resources as the JPEG resource "STARTUP_PICTURE" and decoded by the same code as any load.
Picture DecodeStartupPicture(int displayDepth);

}  // namespace mosaiku::win32
