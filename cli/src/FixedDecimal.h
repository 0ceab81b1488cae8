#pragma once

#include <charconv>

namespace mosaiku::cli {

// std::from_chars(first, last, value, std::chars_format::fixed): what it
// reads, the end it stops at and its errors. Standard libraries without the
// floating-point from_chars (Emscripten's libc++) get the same from strtod
// over the same text.
std::from_chars_result FixedDecimalFromChars(const char* first, const char* last, double& value);

}  // namespace mosaiku::cli
