// HEIF (HEIC and AVIF) through libheif, pixel for pixel against libheif's own
// heif-convert laid over white by the test; and what the decoder hands over
// besides the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeifDecoder.h"
#include "HeifFixtures.h"
#include "ReferenceDecode.h"
#include "RgbImage.h"
#include "mosaiku/core/PictureTurn.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::CodedHeif;
using testing_support::CodeHeif;
using testing_support::DecodeWithHeifConvert;
using testing_support::Difference;
using testing_support::HeifFixture;
using testing_support::MakeHeif;
using testing_support::RgbOf;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTrueColour = 24;
constexpr int kRgb = 2;
constexpr int kGreyAlpha = 4;
constexpr int kRgba = 6;

class HeifDecode : public testing::TestWithParam<HeifFixture> {};

TEST_P(HeifDecode, EqualsHeifConvertOverWhite) {
  const Bytes heif = MakeHeif(GetParam());

  const Picture picture = DecodePicture(heif, kTrueColour);

  EXPECT_EQ(Difference(RgbOf(picture), DecodeWithHeifConvert(heif, GetParam().bitDepth)), "");
}

// Odd sizes are coded as a larger picture cropped by the file; sides of 64
// are one coded picture without a crop.
INSTANTIATE_TEST_SUITE_P(
    HeicAndAvif, HeifDecode,
    testing::Values(
        HeifFixture{.name = "HeicOddSize", .colourType = kRgb, .width = 13, .height = 11},
        HeifFixture{.name = "HeicOneCodedPicture", .colourType = kRgb, .width = 64, .height = 64},
        HeifFixture{.name = "HeicAlpha", .colourType = kRgba, .width = 21, .height = 17},
        HeifFixture{.name = "HeicGreyAlpha", .colourType = kGreyAlpha},
        HeifFixture{.name = "HeicTenBitAlpha",
                    .colourType = kRgba,
                    .bitDepth = 10,
                    .width = 19,
                    .height = 7},
        HeifFixture{
            .name = "HeicTwelveBit", .colourType = kRgb, .bitDepth = 12, .width = 9, .height = 13},
        HeifFixture{.name = "HeicLossless", .colourType = kRgb, .lossless = true},
        HeifFixture{.name = "Avif", .colourType = kRgb, .width = 15, .height = 9, .avif = true},
        HeifFixture{.name = "AvifAlpha", .colourType = kRgba, .avif = true},
        HeifFixture{.name = "AvifLossless", .colourType = kRgba, .avif = true, .lossless = true}),
    [](const auto& info) { return info.param.name; });

// The file's rotation and mirroring are applied as libheif applies them by
// default, whatever the orientation policy (which is about a JPEG's EXIF tag):
// every orientation shows the coded picture turned as EXIF's same number says.
TEST(HeifTransformations, TurnThePictureAsTheFileSays) {
  const Picture coded = DecodePicture(CodeHeif({}), kTrueColour);
  for (int orientation = 2; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    const Bytes heif = CodeHeif({.orientation = orientation});

    const Picture picture = DecodePicture(heif, kTrueColour);

    EXPECT_EQ(Difference(RgbOf(picture), RgbOf(TurnUpright(coded, orientation))), "");
    EXPECT_EQ(Difference(RgbOf(picture), DecodeWithHeifConvert(heif)), "");
    const Picture keptStored = DecodePicture(heif, kTrueColour, OrientationPolicy::KeepStored);
    EXPECT_EQ(Difference(RgbOf(keptStored), RgbOf(picture)), "");
  }
}

Bytes ArbitraryBytes(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  return bytes;
}

std::string Described(const ColourDescription& colour) {
  std::string text = std::to_string(colour.iccProfile.size()) + " ICC bytes";
  if (colour.nclx) {
    text += ", nclx " + std::to_string(colour.nclx->colourPrimaries) + "/" +
            std::to_string(colour.nclx->transferCharacteristics) + "/" +
            std::to_string(colour.nclx->matrixCoefficients) +
            (colour.nclx->fullRange ? " full" : " limited");
  }
  return text;
}

// The decoder hands over what the colr boxes say, untouched.
// A phone stores its photo as a grid of tiles (512 x 512 pixels), cut to the
// photo's size on the right and at the bottom.
TEST(HeifGrid, IsItsTilesSideBySideCutToTheDeclaredSize) {
  using testing_support::kGridTileSide;
  const Picture tile =
      DecodePicture(CodeHeif({.width = kGridTileSide, .height = kGridTileSide}), kTrueColour);
  const Picture grid = DecodePicture(
      testing_support::MakeHeifGrid({.rows = 2, .columns = 3, .width = 150, .height = 100}),
      kTrueColour);
  ASSERT_EQ(grid.Width(), 150);
  ASSERT_EQ(grid.Height(), 100);
  for (int y = 0; y < grid.Height(); ++y) {
    for (int x = 0; x < grid.Width(); ++x) {
      ASSERT_EQ(grid.Pixel(x, y), tile.Pixel(x % kGridTileSide, y % kGridTileSide))
          << x << ", " << y;
    }
  }
}

TEST(HeifColour, IsHandedOverAsTheFileStoresIt) {
  const Bytes icc = ArbitraryBytes(300);
  const NclxColour displayP3{
      .colourPrimaries = 12, .transferCharacteristics = 13, .matrixCoefficients = 6};
  const NclxColour limitedBt709{.colourPrimaries = 1,
                                .transferCharacteristics = 1,
                                .matrixCoefficients = 1,
                                .fullRange = false};
  for (const CodedHeif& coded :
       {CodedHeif{.iccProfile = icc}, CodedHeif{.nclx = displayP3}, CodedHeif{.nclx = limitedBt709},
        CodedHeif{.iccProfile = icc, .nclx = displayP3}}) {
    const DecodedPicture decoded = DecodeHeif(CodeHeif(coded), DecodeMemoryBudget());

    EXPECT_EQ(decoded.colour.iccProfile, coded.iccProfile);
    EXPECT_EQ(Described(decoded.colour), Described({coded.iccProfile, coded.nclx}));
  }
}

// Bytes that are no ICC profile: they reach the colour description, and the
// picture keeps the values the file stores.
TEST(HeifColour, AnUnusableProfileLeavesTheStoredValues) {
  const Bytes tagged = CodeHeif({.iccProfile = ArbitraryBytes(200)});
  EXPECT_EQ(Difference(RgbOf(DecodePicture(tagged, kTrueColour)),
                       RgbOf(DecodePicture(CodeHeif({}), kTrueColour))),
            "");
}

TEST(HeifColour, OfHeifEncsFilesIsTheirNclxOrNothing) {
  const DecodedPicture heic = DecodeHeif(MakeHeif({.name = "heic"}), DecodeMemoryBudget());
  const DecodedPicture avif =
      DecodeHeif(MakeHeif({.name = "avif", .avif = true}), DecodeMemoryBudget());

  EXPECT_EQ(Described(heic.colour), "0 ICC bytes");
  EXPECT_EQ(Described(avif.colour), "0 ICC bytes, nclx 2/2/6 full");
}

// libheif refuses to describe colour primaries that no standard has (the
// fuzzer's 56834 here) yet makes the description: it is freed (the leak
// check of the sanitizer build fails otherwise) and the file reads as untagged.
TEST(HeifColour, PrimariesOutOfRangeReadAsNoDescription) {
  const Bytes avif = MakeHeif({.name = "avif", .avif = true});
  Bytes outOfRange = avif;
  const std::string box = "colrnclx";
  const auto at = std::search(outOfRange.begin(), outOfRange.end(), box.begin(), box.end());
  ASSERT_NE(at, outOfRange.end());
  at[8] = 0xDE;  // colour primaries, big-endian
  at[9] = 0x02;

  const DecodedPicture decoded = DecodeHeif(outOfRange, DecodeMemoryBudget());

  EXPECT_EQ(Described(decoded.colour), "0 ICC bytes");
  EXPECT_EQ(Difference(RgbOf(decoded.picture), RgbOf(DecodePicture(avif, kTrueColour))), "");
}

}  // namespace
}  // namespace mosaiku
