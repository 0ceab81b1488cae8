#pragma once

#include <cstdint>
#include <string>

namespace mosaiku {

// Digits in groups of three: "9,216,000".
std::string GroupedDigits(std::uint64_t number);

// A size in the units people read, powers of ten: "120 bytes", "370 kB",
// "3.5 MB", "662 MB", "1.6 GB".
std::string ReadableSize(std::uint64_t bytes);

}  // namespace mosaiku
