// The decode must be libjpeg's own with our parameters: every case is checked
// pixel for pixel against djpeg run with the matching options.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "Djpeg.h"
#include "JpegFixtures.h"
#include "RgbImage.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::DecodeWithDjpeg;
using testing_support::Difference;
using testing_support::DjpegOptionsFor;
using testing_support::JpegFixture;
using testing_support::MakeJpeg;
using testing_support::RgbOf;
using Stored = JpegFixture::Stored;

// A display depth of 8 or less makes even a colour picture come out as Indexed8; a depth of 24
// leaves colour as Rgb24.
constexpr int kTrueColour = 24;
constexpr int kPaletteDisplay = 8;

struct FixtureCase {
  JpegFixture fixture;
  int displayDepth = kTrueColour;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixtureCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) {
  *out << c.fixture.name << " at display depth " << c.displayDepth;
}

// GoogleTest accepts only letters, digits and underscores here, and each name must be unique
// within the suite.
std::string NameOf(const testing::TestParamInfo<FixtureCase>& info) {
  return info.param.fixture.name;
}

// Taking the fixture as a plain parameter lets the table below pass designated initialisers, and
// lets rows for a true-colour display omit the depth.
FixtureCase Case(JpegFixture fixture, int displayDepth = kTrueColour) {
  return {std::move(fixture), displayDepth};
}

class MadeJpegMatchesDjpeg : public testing::TestWithParam<FixtureCase> {};

TEST_P(MadeJpegMatchesDjpeg, PixelForPixel) {
  const FixtureCase& c = GetParam();
  const std::vector<std::uint8_t> jpeg = MakeJpeg(c.fixture);

  const Picture picture = DecodeJpeg(jpeg, c.displayDepth);

  // A grey JPEG is expected as Indexed8 at either depth, colour only at 8 or less. So Greyscale at
  // 24 gives Indexed8, while StoredAsRgb gives Rgb24 at 24 and Indexed8 at 8.
  const bool grey = c.fixture.stored == Stored::Grey;
  EXPECT_EQ(picture.Format(), grey || c.displayDepth <= 8 ? Picture::PixelFormat::Indexed8
                                                          : Picture::PixelFormat::Rgb24);
  // djpeg gets the very bytes that DecodeJpeg got, cut ones included, so both decoders face the
  // same damage.
  const auto expected = DecodeWithDjpeg(jpeg, DjpegOptionsFor(grey, c.displayDepth));
  // Both sides are compared as RGB, so an indexed picture is judged by the colours it shows.
  // Difference returns text, and an empty string means no difference; otherwise that text appears
  // in the failure.
  EXPECT_EQ(Difference(RgbOf(picture), expected), "");
}

// Fields a row leaves out keep the defaults of JpegFixture, so each row states only what sets it
// apart. The name also becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MadeJpegMatchesDjpeg,
    testing::Values(
        Case({.name = "Baseline420"}), Case({.name = "Baseline422", .lumaH = 2, .lumaV = 1}),
        Case({.name = "Baseline444", .lumaH = 1, .lumaV = 1}),
        Case({.name = "Baseline420OnePixel", .width = 1, .height = 1}),
        Case({.name = "Baseline420Wide", .width = 301, .height = 3}),
        Case({.name = "Progressive420", .progressive = true}),
        // Coefficient arrays of several megabytes live in huge pages, not malloc.
        Case({.name = "LargeProgressive444",
              .width = 1601,
              .height = 1203,
              .lumaH = 1,
              .lumaV = 1,
              .progressive = true}),
        Case({.name = "LargeTruncatedProgressive",
              .width = 1601,
              .height = 1203,
              .progressive = true,
              .keepFraction = 0.4}),
        Case({.name = "Greyscale", .stored = Stored::Grey, .lumaH = 1, .lumaV = 1}),
        Case({.name = "GreyscaleProgressive",
              .stored = Stored::Grey,
              .lumaH = 1,
              .lumaV = 1,
              .progressive = true}),
        Case({.name = "StoredAsRgb", .stored = Stored::Rgb, .lumaH = 1, .lumaV = 1}),
        Case({.name = "Arithmetic420", .arithmetic = true}),
        Case({.name = "ArithmeticProgressive", .progressive = true, .arithmetic = true}),
        Case({.name = "RestartEveryRow", .restartRows = 1}),
        // Block smoothing shows only where later scans are missing.
        Case({.name = "TruncatedBaseline", .width = 97, .height = 83, .keepFraction = 0.6}),
        Case({.name = "TruncatedProgressive",
              .width = 97,
              .height = 83,
              .progressive = true,
              .keepFraction = 0.5}),
        Case({.name = "TruncatedGreyscale",
              .stored = Stored::Grey,
              .lumaH = 1,
              .lumaV = 1,
              .keepFraction = 0.6}),
        Case({.name = "Cmyk", .stored = Stored::Cmyk, .lumaH = 1, .lumaV = 1}),
        Case({.name = "Ycck", .stored = Stored::Ycck}),
        Case({.name = "Baseline420OnPaletteDisplay"}, kPaletteDisplay),
        Case({.name = "StoredAsRgbOnPaletteDisplay", .stored = Stored::Rgb, .lumaH = 1, .lumaV = 1},
             kPaletteDisplay),
        Case({.name = "GreyscaleOnPaletteDisplay", .stored = Stored::Grey, .lumaH = 1, .lumaV = 1},
             kPaletteDisplay)),
    NameOf);

// libjpeg-turbo's published test images, for what our compressor does not make.
fs::path TestImage(const std::string& name) {
  return fs::path(MOSAIKU_TEST_IMAGES) / name;
}

// Rows fill these fields by position, so their order matters. The separate name is needed because
// a file name holds a dot, and testorig.jpg is listed at two depths.
struct ImageCase {
  std::string file;
  int displayDepth;
  std::string name;
};

void PrintTo(const ImageCase& c, std::ostream* out) {
  *out << c.file << " at display depth " << c.displayDepth;
}

class TestImageMatchesDjpeg : public testing::TestWithParam<ImageCase> {};

// Unlike the made fixtures, these pictures go through LoadJpegFile, so opening and reading the
// file are covered as well as decoding.
TEST_P(TestImageMatchesDjpeg, PixelForPixel) {
  const ImageCase& c = GetParam();
  const fs::path path = TestImage(c.file);
  // The assertion ends the test here, so a missing image gives this hint and not an error from
  // reading it.
  ASSERT_TRUE(fs::exists(path)) << path << " is missing; the test images live in tests/data";
  const LargeBuffer jpeg = ReadWholeFile(path);

  const Picture picture = LoadJpegFile(path, c.displayDepth);

  // Greyness is known from the file name alone. Another grey image added to the list needs adding
  // here too, or djpeg is run with the options for colour.
  const bool grey = c.file == "testimggray.jpg";
  const auto expected = DecodeWithDjpeg(jpeg, DjpegOptionsFor(grey, c.displayDepth));
  EXPECT_EQ(Difference(RgbOf(picture), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    PublishedImages, TestImageMatchesDjpeg,
    testing::Values(ImageCase{"testorig.jpg", kTrueColour, "Baseline"},
                    ImageCase{"testimgcrop.jpg", kTrueColour, "BaselineOddSize"},
                    ImageCase{"testimgari.jpg", kTrueColour, "Arithmetic"},
                    ImageCase{"testimgp.jpg", kTrueColour, "Progressive"},
                    ImageCase{"testimggray.jpg", kTrueColour, "Greyscale"},
                    ImageCase{"testorig.jpg", kPaletteDisplay, "BaselineOnPaletteDisplay"}),
    [](const testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// Level j of the 236 grey levels is (j * 255 + 117) / 235; these 20 bytes lie between levels.
constexpr std::array<int, 20> kNeverGrey = {6,   19,  32,  45,  57,  70,  83,  96,  108, 121,
                                            134, 147, 159, 172, 185, 198, 210, 223, 236, 249};

// Worked example of a gap: level 5 is (5 * 255 + 117) / 235 = 5 and level 6 is (6 * 255 + 117) /
// 235 = 7, so byte 6 belongs to no level. The 236 levels leave 20 of the 256 byte values unused,
// which are the ones in kNeverGrey.
TEST(GreyscaleDecode, ReadsBackAsGreyOnTheLevelsOnly) {
  // Wide enough that the gradients pass through every value.
  const Picture picture = DecodeJpeg(MakeJpeg({.name = "GreyRamp",
                                               .width = 300,
                                               .height = 300,
                                               .stored = Stored::Grey,
                                               .lumaH = 1,
                                               .lumaV = 1}),
                                     kTrueColour);

  std::set<int> values;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor c = picture.Pixel(x, y);
      // Asserting stops at the first coloured pixel, where an expectation could report up to
      // 90,000 of them. After it, red stands for all three channels.
      ASSERT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c)) << "at " << x << "," << y;
      values.insert(RedOf(c));
    }
  }
  // Guards the loop below: a picture with few greys could avoid the forbidden values by luck.
  EXPECT_GT(values.size(), 200u) << "the fixture should cover most levels";
  for (const int never : kNeverGrey) {
    EXPECT_EQ(values.count(never), 0u) << never;
  }
}

// Level 111 is 120 and level 112 is 122, so 121 has no level of its own. The set must equal both
// neighbours exactly: plain rounding would give only one of them, and dither reaching further
// would add a third.
TEST(GreyscaleDecode, AGreyBetweenLevelsIsDitheredFromItsNeighbours) {
  const Picture picture = DecodeJpeg(testing_support::MakeFlatGreyJpeg(39, 41, 121), kTrueColour);

  std::set<int> values;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      values.insert(RedOf(picture.Pixel(x, y)));
    }
  }
  EXPECT_EQ(values, (std::set<int>{120, 122}));
}

TEST(TruncatedDecode, KeepsTheFullSizeAndFillsTheRestWithGrey) {
  const Picture picture = DecodeJpeg(
      MakeJpeg({.name = "Cut", .width = 97, .height = 83, .keepFraction = 0.4}), kTrueColour);

  // These are assertions because the pixel read below exists only if the picture has its full
  // size.
  ASSERT_EQ(picture.Width(), 97);
  ASSERT_EQ(picture.Height(), 83);
  // The bottom right pixel lies in blocks whose data was cut off. libjpeg leaves their
  // coefficients at zero, which decodes to the middle value, 128.
  EXPECT_EQ(picture.Pixel(96, 82), MakeColor(128, 128, 128));
}

}  // namespace
}  // namespace mosaiku
