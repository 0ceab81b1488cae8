#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "RgbImage.h"

namespace mosaiku::testing_support {

// A reference tool (pngtopam, dwebp) run on bytes written to a temporary file
// with the given extension; `command` holds "{}" wherever the file's path goes.
// Returns what the tool wrote to standard output. Throws std::runtime_error
// when the tool fails: exits with a status other than 0 and `alsoSuccess`.
std::vector<std::uint8_t> RunOnFile(const std::string& command, std::span<const std::uint8_t> input,
                                    const std::string& extension, int alsoSuccess = 0);

// A netpbm picture of any kind the tools write: P5, P6 or P7 (PAM), any
// maximum value, samples of one or two bytes.
struct PamImage {
  int width = 0;
  int height = 0;
  int depth = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  int maxval = 0;
  std::vector<std::uint16_t> samples;
};

PamImage ParsePam(const std::vector<std::uint8_t>& bytes);

// What a viewer should show over a white page: samples scaled to 8 bits with
// rounding, then out = (a * c + (255 - a) * 255 + 127) / 255. A pixel whose
// colour samples equal `key` (at the file's own depth) is fully transparent.
RgbImage OverWhite(const PamImage& image, const std::vector<std::uint16_t>& key = {});
// The same over another matte: `matte` stands where 255 stands above.
RgbImage OverMatte(const PamImage& image, TColor matte, const std::vector<std::uint16_t>& key = {});
// One byte a pixel: 1 where its alpha is 0 (or its colour is the key), else 0.
std::vector<std::uint8_t> FullyTransparent(const PamImage& image,
                                           const std::vector<std::uint16_t>& key = {});

// What the reference tools decode, alpha and all: pngtopam, dwebp, and
// heif-convert read back with pngtopam, its samples of more than 8 bits taken
// back to `bitDepth` bits.
PamImage PamOfPngtopam(std::span<const std::uint8_t> png);
PamImage PamOfDwebp(std::span<const std::uint8_t> webp);
PamImage PamOfHeifConvert(std::span<const std::uint8_t> heif, int bitDepth = 8);

// The PNG or WebP decoders of the reference tools, as pictures over white.
RgbImage DecodeWithPngtopam(std::span<const std::uint8_t> png,
                            const std::vector<std::uint16_t>& key);
RgbImage DecodeWithDwebp(std::span<const std::uint8_t> webp);

// libheif's own heif-convert (read back with pngtopam), as a picture over
// white. heif-convert writes samples of more than 8 bits into the high bits of
// a 16-bit PNG; they are taken back to `bitDepth` bits before the scaling.
RgbImage DecodeWithHeifConvert(std::span<const std::uint8_t> heif, int bitDepth = 8);

}  // namespace mosaiku::testing_support
