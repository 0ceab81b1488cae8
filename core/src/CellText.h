#pragma once

#include <cstring>
#include <string_view>

#include "HexDigits.h"
#include "mosaiku/core/Color.h"

namespace mosaiku::cell_text {

// Writers of a cell's text into room reserved ahead; each returns the end of what it wrote.

inline char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

inline char* PutNumber(char* out, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) {
    *out++ = digits[--count];
  }
  return out;
}

// RRGGBB, upper-case.
inline char* PutHexColour(char* out, TColor colour) {
  for (const std::uint8_t channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
    std::memcpy(out, kHexDigits[channel].data(), 2);
    out += 2;
  }
  return out;
}

}  // namespace mosaiku::cell_text
