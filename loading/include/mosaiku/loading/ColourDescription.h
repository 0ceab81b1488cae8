#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace mosaiku {

// A HEIF colour description in ISO/IEC 23091-2 code points (the `nclx` box).
struct NclxColour {
  std::uint16_t colourPrimaries =
      2;  // 1 = BT.709 (sRGB), 12 = Display P3, 9 = BT.2020; 2 = unspecified
  std::uint16_t transferCharacteristics = 2;  // 13 = sRGB, 1/6/14/15 = BT.709 family, 8 = linear
  std::uint16_t matrixCoefficients = 2;
  bool fullRange = true;
};

// What a file says about the colour space of its stored values: an embedded
// ICC profile, a HEIF nclx description, or nothing (taken as sRGB).
struct ColourDescription {
  std::vector<std::uint8_t> iccProfile;
  std::optional<NclxColour> nclx;
};

}  // namespace mosaiku
