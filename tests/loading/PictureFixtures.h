#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mosaiku::testing_support {

// A PNG made with libpng's writer. The samples are busy noise over the whole
// range of the bit depth, alpha included, so that any transform on the way
// (gamma, quantising, another rounding) changes some of them.
struct PngFixture {
  std::string name;
  int colourType = 2;  // PNG's numbering: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int bitDepth = 8;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk: alphas for a palette, a colour key for grey or RGB
  bool gammaAndChromaticity = false;  // gAMA and cHRM, which a colour-managed decode applies
  int width = 13;
  int height = 11;
  std::vector<std::uint8_t> iccProfile = {};  // an iCCP chunk holding it, when not empty
  bool srgbChunk = false;                     // an sRGB chunk
};

struct MadePng {
  std::vector<std::uint8_t> bytes;
  // The tRNS colour key of a grey or RGB file, at the file's bit depth: one
  // sample for grey, three for RGB; empty without one. Some pixels match it.
  std::vector<std::uint16_t> key;
};

MadePng MakePng(const PngFixture& fixture);
inline void PrintTo(const PngFixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

// The same file with the named chunk's CRC spoiled.
std::vector<std::uint8_t> WithBadCrc(std::vector<std::uint8_t> png, const std::string& chunk);

// The same file with a private ancillary chunk "prVt" of 16 zero bytes
// between the signature and IHDR, where libpng accepts one.
std::vector<std::uint8_t> WithChunkBeforeHeader(std::vector<std::uint8_t> png);

// The same file with IHDR declaring another size (its CRC made right again).
std::vector<std::uint8_t> WithDeclaredPngSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                              std::uint32_t height);

// A WebP made with libwebp's encoder from busy pixels.
struct WebpFixture {
  std::string name;
  bool lossless = false;
  bool alpha = false;
  int width = 39;
  int height = 41;
};

std::vector<std::uint8_t> MakeWebP(const WebpFixture& fixture);
inline void PrintTo(const WebpFixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

// An animation of two frames assembled with libwebpmux. The first frame is a
// still WebP with alpha placed inside a larger canvas; the second differs.
struct AnimatedWebP {
  std::vector<std::uint8_t> file;
  std::vector<std::uint8_t> firstFrame;  // the first frame as a still file
  int canvasWidth = 0;
  int canvasHeight = 0;
  int frameLeft = 0;
  int frameTop = 0;
};

AnimatedWebP MakeAnimatedWebP(int canvasWidth = 41, int canvasHeight = 37);

// The same WebP with an ICCP chunk holding `profile`, assembled by libwebpmux.
std::vector<std::uint8_t> WithWebpIccProfile(const std::vector<std::uint8_t>& webp,
                                             const std::vector<std::uint8_t>& profile);

// ICC profiles made with LittleCMS: matrix profiles with a D65 white.
enum class RgbSpace {
  Srgb,       // sRGB's primaries and curve
  DisplayP3,  // P3 primaries, sRGB's curve
  AdobeRgb,   // Adobe RGB (1998)-like primaries, gamma 563/256
};

// `curvePoints` 0 stores the curves as formulas; more stores each as a table
// of that many points, as many cameras and editors do (and makes the profile
// large: two bytes a point).
std::vector<std::uint8_t> MakeRgbProfile(RgbSpace space, int curvePoints = 0);

// A greyscale profile of gamma 2.2.
std::vector<std::uint8_t> MakeGreyProfile();

}  // namespace mosaiku::testing_support
