#pragma once

#include "mosaiku/core/Color.h"

namespace mosaiku {

// What becomes of a picture's transparency at load: every pixel is laid over
// the matte, and where asked, the fully transparent ones are also marked in
// the picture's mask, so that a page can leave their cells uncoloured.
struct TransparencyPolicy {
  TColor matte = MakeColor(255, 255, 255);  // the page's own background
  bool keepTransparent = false;

  bool operator==(const TransparencyPolicy&) const = default;
};

}  // namespace mosaiku
