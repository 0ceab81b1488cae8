#pragma once

#include <cstdint>
#include <string>

namespace mosaiku {

// A colour laid out as 0x00BBGGRR: red in the low byte, then green, then blue.
using TColor = std::uint32_t;

// What a pixel read outside the picture yields; its three components read 255.
inline constexpr TColor CLR_INVALID = 0xFFFFFFFFu;

// A page cell whose sampled pixel is fully transparent and kept so: it gets
// no colour of its own, so the page's white background shows, which is what
// its three components read. No pixel yields it.
inline constexpr TColor kTransparentCell = 0xFEFFFFFFu;

constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}

constexpr std::uint8_t RedOf(TColor c) {
  return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GreenOf(TColor c) {
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(TColor c) {
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// Decimal text of one component, "0" to "255".
std::string RedToStr(TColor c);
std::string GreenToStr(TColor c);
std::string BlueToStr(TColor c);

}  // namespace mosaiku
