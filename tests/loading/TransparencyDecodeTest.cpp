// Alpha laid over a chosen matte, and fully transparent pixels kept in the
// picture's mask, against the reference tools' own alpha: PNG of every kind
// that carries transparency, WebP and HEIF; streamed rows as whole loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeifFixtures.h"
#include "PictureFixtures.h"
#include "ReferenceDecode.h"
#include "RgbImage.h"
#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::Difference;
using testing_support::FullyTransparent;
using testing_support::MakePng;
using testing_support::MakeRgbProfile;
using testing_support::OverMatte;
using testing_support::PamImage;
using testing_support::RgbOf;
using testing_support::RgbSpace;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTrueColour = 24;
// Three different channel values, none of them 255, so that swapped channels or a white matte
// would show up in the comparison.
constexpr TColor kMatte = MakeColor(0x10, 0x20, 0x30);

// A file with transparency and what the reference tool makes of it.
struct AlphaFile {
  Bytes bytes;
  PamImage reference;
  std::vector<std::uint16_t> key;  // a PNG's tRNS colour key
};

// Holds a function rather than a finished file, so the fixture is made and the reference tool run
// inside the test, not while the tests are being registered.
struct AlphaCase {
  std::string name;
  std::function<AlphaFile()> make;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// object's raw bytes.
void PrintTo(const AlphaCase& c, std::ostream* out) {
  *out << c.name;
}

// The key travels with the reference so that OverMatte and FullyTransparent can treat the keyed
// colour as transparent.
AlphaFile Png(const testing_support::PngFixture& fixture) {
  const testing_support::MadePng png = MakePng(fixture);
  return {png.bytes, testing_support::PamOfPngtopam(png.bytes), png.key};
}

AlphaFile WebP(const testing_support::WebpFixture& fixture) {
  const Bytes webp = testing_support::MakeWebP(fixture);
  return {webp, testing_support::PamOfDwebp(webp), {}};
}

// The fixture's own bit depth is passed on, since the tool's 16-bit samples must be shifted back
// by the matching amount.
AlphaFile Heif(const testing_support::HeifFixture& fixture) {
  const Bytes heif = testing_support::MakeHeif(fixture);
  return {heif, testing_support::PamOfHeifConvert(heif, fixture.bitDepth), {}};
}

// Lists the mask in the same order and with the same 1 and 0 as FullyTransparent, so the two
// vectors can be compared directly.
std::vector<std::uint8_t> MaskOf(const Picture& picture) {
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      mask.push_back(picture.IsTransparent(x, y) ? 1 : 0);
    }
  }
  return mask;
}

// Asks for both halves of the feature at once: blending over the matte and a mask of the fully
// transparent pixels.
LoadPolicy Keeping(TColor matte) {
  LoadPolicy policy;
  policy.transparency = {.matte = matte, .keepTransparent = true};
  return policy;
}

class TransparencyDecode : public testing::TestWithParam<AlphaCase> {};

TEST_P(TransparencyDecode, LaysAlphaOverTheMatteAndMarksExactlyTheFullyTransparentPixels) {
  const AlphaFile file = GetParam().make();
  const std::vector<std::uint8_t> transparent = FullyTransparent(file.reference, file.key);
  // Without a transparent pixel the mask comparison below would prove nothing, so such a fixture
  // fails the test at once.
  ASSERT_NE(std::count(transparent.begin(), transparent.end(), 1), 0) << "a fixture without any";

  // The same bytes are decoded under two policies and checked against one reference, so a
  // difference between the results comes from the policy alone.
  const Picture kept = DecodePicture(file.bytes, kTrueColour, Keeping(kMatte));
  const Picture matted = DecodePicture(file.bytes, kTrueColour, LoadPolicy{});

  EXPECT_EQ(Difference(RgbOf(kept), OverMatte(file.reference, kMatte, file.key)), "");
  // Equality holds both ways: a pixel that is only partly transparent must not be marked, and one
  // with alpha 0 must be.
  EXPECT_EQ(MaskOf(kept), transparent);
  // By default: over white, as always, and no mask.
  EXPECT_EQ(
      Difference(RgbOf(matted), OverMatte(file.reference, MakeColor(255, 255, 255), file.key)), "");
  EXPECT_FALSE(matted.HasTransparencyMask());
}

// The cases cover alpha as its own channel, alpha by palette entry and a single keyed colour, as
// well as lossy and lossless WebP and one HEIF. Each name becomes part of a test name, so it must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    FilesWithAlpha, TransparencyDecode,
    testing::Values(
        AlphaCase{"PngRgba", [] { return Png({.name = "rgba", .colourType = 6}); }},
        AlphaCase{"PngRgba16Interlaced",
                  [] {
                    return Png(
                        {.name = "rgba16", .colourType = 6, .bitDepth = 16, .interlaced = true});
                  }},
        AlphaCase{"PngGreyAlpha", [] { return Png({.name = "ga", .colourType = 4}); }},
        AlphaCase{"PngPaletteAlpha",
                  [] { return Png({.name = "pal", .colourType = 3, .transparency = true}); }},
        AlphaCase{"PngRgbKeyed",
                  [] { return Png({.name = "key", .colourType = 2, .transparency = true}); }},
        AlphaCase{"WebpLosslessAlpha",
                  [] { return WebP({.name = "ll", .lossless = true, .alpha = true}); }},
        AlphaCase{"WebpLossyAlpha", [] { return WebP({.name = "lossy", .alpha = true}); }},
        AlphaCase{
            "HeicAlpha",
            [] { return Heif({.name = "heic", .colourType = 6, .width = 21, .height = 17}); }}),
    [](const auto& info) { return info.param.name; });

// The rows of a streamed PNG, through the colour stage, are the whole load's,
// their mask included.
TEST(TransparencyRows, StreamedAsTheWholeLoadGivesThem) {
  // Runs with and without a profile, so that streaming is compared both when there are colours to
  // convert and when the file is untagged.
  for (const bool withProfile : {false, true}) {
    SCOPED_TRACE(withProfile ? "with a colour profile" : "untagged");
    const Bytes png =
        MakePng({.name = "rgba",
                 .colourType = 6,
                 .width = 23,
                 .height = 9,
                 .iccProfile = withProfile ? MakeRgbProfile(RgbSpace::DisplayP3) : Bytes{}})
            .bytes;
    const Picture whole = DecodePicture(png, kTrueColour, Keeping(kMatte));
    // The rows take ownership of their file, so the bytes are copied into a buffer that can be
    // moved in, while png stays behind for the whole load.
    LargeBuffer file = LargeBuffer::TryAllocate(png.size());
    std::copy(png.begin(), png.end(), file.data());

    const std::unique_ptr<RowSource> rows =
        OpenPictureRows(std::move(file), kTrueColour, Keeping(kMatte));

    // Makes sure there is a mask to compare; two pictures without one would agree on every pixel.
    ASSERT_TRUE(whole.HasTransparencyMask());
    for (int y = 0; y < whole.Height(); ++y) {
      // The row comes as a picture and a line within it. That line is row.y, which need not equal
      // y, so the streamed side is indexed by row.y and the whole picture by y.
      const PictureRow row = rows->Row(y);
      for (int x = 0; x < whole.Width(); ++x) {
        // ASSERT stops at the first wrong pixel, instead of reporting one failure for each pixel
        // of a bad picture.
        ASSERT_EQ(row.picture->Pixel(x, row.y), whole.Pixel(x, y)) << x << "," << y;
        ASSERT_EQ(row.picture->IsTransparent(x, row.y), whole.IsTransparent(x, y)) << x << "," << y;
      }
    }
    // Called only after the last row has been read.
    rows->Finish();
  }
}

// An animation's canvas starts transparent: what its first frame leaves
// uncovered is the matte, or kept transparent.
TEST(TransparencyRows, TheCanvasAroundAnAnimationsFirstFrameIsTransparent) {
  const testing_support::AnimatedWebP animation = testing_support::MakeAnimatedWebP();
  // Sets the matte but leaves keepTransparent at its default, unlike Keeping(); the lambda is
  // there because this takes more than one statement.
  const Picture matted = DecodePicture(animation.file, kTrueColour, [] {
    LoadPolicy policy;
    policy.transparency.matte = kMatte;
    return policy;
  }());
  const Picture kept = DecodePicture(animation.file, kTrueColour, Keeping(kMatte));

  // The top left corner lies outside the first frame, so its colour can come only from the canvas.
  EXPECT_EQ(matted.Pixel(0, 0), kMatte);
  EXPECT_FALSE(matted.HasTransparencyMask());
  EXPECT_TRUE(kept.IsTransparent(0, 0));
  // The opposite corner shows that the canvas is transparent beyond the frame's right and bottom
  // edges too.
  EXPECT_TRUE(kept.IsTransparent(animation.canvasWidth - 1, animation.canvasHeight - 1));
  // Keeping the mask must not change the colours: a masked pixel still holds the matte, just as in
  // the picture without a mask.
  EXPECT_EQ(RgbOf(kept).rgb, RgbOf(matted).rgb);
}

// Where nothing is transparent there is nothing to keep: no mask, and the
// picture's pages take their usual path.
TEST(TransparencyRows, AFileWithoutAlphaGetsNoMask) {
  // Colour type 2 is plain RGB, and no transparency is asked for, so the file has neither an alpha
  // channel nor a key. Asking to keep transparency must then still give no mask, rather than an
  // empty one.
  const Bytes png = MakePng({.name = "rgb", .colourType = 2}).bytes;
  EXPECT_FALSE(DecodePicture(png, kTrueColour, Keeping(kMatte)).HasTransparencyMask());
}

}  // namespace
}  // namespace mosaiku
