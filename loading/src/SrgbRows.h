#pragma once

#include <memory>

#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/ColourDescription.h"

namespace mosaiku {

// A picture handed over row by row, in sRGB as its colour description asks:
// each row is converted as it is read, so a stream stays a stream. The source
// itself comes back where the description asks for nothing, and palette rows
// (greyscale JPEGs) pass through as they are.
std::unique_ptr<RowSource> RowsInSrgb(std::unique_ptr<RowSource> rows,
                                      const ColourDescription& colour);

}  // namespace mosaiku
