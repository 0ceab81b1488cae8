#pragma once

#include <array>

namespace mosaiku {

// Two upper-case hex digits for every byte value, as both page forms write colours.
inline constexpr std::array<std::array<char, 2>, 256> kHexDigits = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> table{};
  for (int value = 0; value < 256; ++value) {
    table[value] = {digits[value >> 4], digits[value & 0xF]};
  }
  return table;
}();

}  // namespace mosaiku
