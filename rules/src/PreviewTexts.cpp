/*
 * Formats the preview's zoom and matte colour as text, and reads a matte colour back from
 * "#RRGGBB" in either letter case, with nothing returned for malformed text.
 */
#include "mosaiku/rules/PreviewTexts.h"

#include <cmath>
#include <cstdio>

namespace mosaiku::rules {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::string FittedZoomText(double percent) {
  char text[32];
  if (percent < 10) {
    // The choice is made before rounding, so 9.96 gives "10.0%" while 10 gives "10%".
    std::snprintf(text, sizeof text, "%.1f%%", percent);
  } else {
    std::snprintf(text, sizeof text, "%ld%%", std::lround(percent));
  }
  return text;
}

std::string MatteText(TColor matte) {
  // Holds "#", six digits and the closing zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(matte), GreenOf(matte), BlueOf(matte));
  return text;
}

std::optional<TColor> MatteOfText(std::string_view text) {
  if (text.size() != static_cast<std::size_t>(kMatteLength) || text.front() != '#') {
    return std::nullopt;
  }
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    // Channel i has its digits at 1 + 2i and 2 + 2i; "1A" gives 1 * 16 + 10 = 26.
    const int high = HexDigit(text[1 + 2 * i]);
    const int low = HexDigit(text[2 + 2 * i]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    channels[i] = high * 16 + low;
  }
  return MakeColor(static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                   static_cast<std::uint8_t>(channels[2]));
}

}  // namespace mosaiku::rules
