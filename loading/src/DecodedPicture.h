#pragma once

#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/ColourDescription.h"

namespace mosaiku {

// A picture as its decoder gives it: the stored values, and what the file
// says about their colour space, for the colour stage that follows.
struct DecodedPicture {
  Picture picture;
  ColourDescription colour;
};

}  // namespace mosaiku
