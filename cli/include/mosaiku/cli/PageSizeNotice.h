#pragma once

#include <cstdint>
#include <string>

#include "mosaiku/core/HtmlTable.h"

namespace mosaiku::cli {

// Pages above this many bytes are announced before they are written: browsers
// open them slowly or not at all, and they fill a disk quickly.
inline constexpr std::uint64_t kLargePageBytes = 200'000'000;

// A size in the units people read: "662 MB", "1.4 GB" (powers of ten).
std::string ReadableSize(std::uint64_t bytes);

// The line that tells how large the page of a picture this size will be and
// which larger cell size makes it smaller; empty when the page is not large.
std::string LargePageNotice(int pictureWidth, int pictureHeight, const TableSettings& settings);

}  // namespace mosaiku::cli
