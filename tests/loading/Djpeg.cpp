/*
 * Runs the djpeg tool on a JPEG and parses its PNM output into a reference image, with options
 * picked by greyscale and display depth.
 */
#include "Djpeg.h"

#include <filesystem>
#include <stdexcept>

#include "ReferenceDecode.h"

namespace mosaiku::testing_support {

RgbImage DecodeWithDjpeg(std::span<const std::uint8_t> jpeg, const std::string& options) {
  const std::string djpeg = MOSAIKU_DJPEG;
  if (djpeg.empty() || !std::filesystem::exists(djpeg)) {
    throw std::runtime_error(
        "djpeg was not found at configure time; install libjpeg-turbo-progs "
        "(scripts/install-deps.sh test) and configure again");
  }
  // djpeg exits with 2 when it only warned, as it does on damaged data.
  constexpr int kWarnedOnly = 2;
  return ParsePnm(RunOnFile("'" + djpeg + "' " + options + " -pnm {}", jpeg, ".jpg", kWarnedOnly));
}

std::string DjpegOptionsFor(bool greyscale, int displayDepth) {
  // Greyscale is decided first, so it gets the 236-colour, one-pass options even at a depth of 24.
  if (greyscale) {
    return "-dct float -colors 236 -onepass -dither fs";
  }
  if (displayDepth <= 8) {
    return "-dct float -colors 236 -dither fs";
  }
  return "-dct float";
}

}  // namespace mosaiku::testing_support
