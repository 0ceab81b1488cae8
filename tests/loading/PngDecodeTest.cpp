// PNG through libpng, pixel for pixel against netpbm's pngtopam laid over
// white by the test: every colour type at every bit depth PNG allows, with
// and without transparency, interlaced and not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "ReferenceDecode.h"
#include "RgbImage.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::DecodeWithPngtopam;
using testing_support::Difference;
using testing_support::MadePng;
using testing_support::MakePng;
using testing_support::PngFixture;
using testing_support::RgbImage;
using testing_support::RgbOf;

constexpr int kTrueColour = 24;
constexpr int kPaletteDisplay = 8;

struct ColourType {
  std::string name;
  int type;
  std::vector<int> depths;
  bool transparency;
};

std::vector<PngFixture> EveryKindOfPng() {
  const std::vector<ColourType> types = {
      {"Grey", 0, {1, 2, 4, 8, 16}, false},    {"GreyKeyed", 0, {1, 2, 4, 8, 16}, true},
      {"GreyAlpha", 4, {8, 16}, false},        {"Palette", 3, {1, 2, 4, 8}, false},
      {"PaletteAlpha", 3, {1, 2, 4, 8}, true}, {"Rgb", 2, {8, 16}, false},
      {"RgbKeyed", 2, {8, 16}, true},          {"Rgba", 6, {8, 16}, false},
  };
  std::vector<PngFixture> fixtures;
  for (const ColourType& type : types) {
    for (const int depth : type.depths) {
      for (const bool interlaced : {false, true}) {
        fixtures.push_back(
            {.name = type.name + std::to_string(depth) + (interlaced ? "Interlaced" : ""),
             .colourType = type.type,
             .bitDepth = depth,
             .interlaced = interlaced,
             .transparency = type.transparency,
             // Odd sizes, and wide enough for a packed row to span bytes.
             .width = 37,
             .height = 11 + depth % 5});
      }
    }
  }
  return fixtures;
}

class PngDecode : public testing::TestWithParam<PngFixture> {};

TEST_P(PngDecode, EqualsPngtopamOverWhite) {
  const MadePng png = MakePng(GetParam());
  const RgbImage expected = DecodeWithPngtopam(png.bytes, png.key);

  const Picture picture = DecodePicture(png.bytes, kTrueColour);

  EXPECT_EQ(picture.Format(), Picture::PixelFormat::Rgb24);
  EXPECT_EQ(Difference(RgbOf(picture), expected), "");
}

INSTANTIATE_TEST_SUITE_P(EveryColourTypeAndDepth, PngDecode, testing::ValuesIn(EveryKindOfPng()),
                         [](const auto& info) { return info.param.name; });

// The stored samples are drawn: no gamma or chromaticity is applied, and no
// palette of 236 colours stands in for them on a display of 8 bits.
TEST(PngSamples, AreDrawnAsStoredWhateverTheFileOrDisplaySays) {
  const PngFixture plain{
      .name = "plain", .colourType = 6, .bitDepth = 16, .width = 29, .height = 7};
  PngFixture managed = plain;
  managed.gammaAndChromaticity = true;

  const RgbImage stored = RgbOf(DecodePicture(MakePng(plain).bytes, kTrueColour));

  EXPECT_EQ(Difference(RgbOf(DecodePicture(MakePng(managed).bytes, kTrueColour)), stored), "");
  const Picture onPaletteDisplay = DecodePicture(MakePng(plain).bytes, kPaletteDisplay);
  EXPECT_EQ(onPaletteDisplay.Format(), Picture::PixelFormat::Rgb24);
  EXPECT_EQ(Difference(RgbOf(onPaletteDisplay), stored), "");
}

}  // namespace
}  // namespace mosaiku
