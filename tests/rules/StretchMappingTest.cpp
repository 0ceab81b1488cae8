/*
 * Checks the arithmetic that leads from a pointer in window pixels to a pixel of a picture
 * stretched over a box. DeviceSpanOf turns the box into device pixels, DevicePixelInSpan counts
 * the pointer from that span's start, and SpanToPicture scales the count to the picture.
 * BoxToPicture does such scaling for a box given by its length alone. Positions outside the box
 * are not pulled back to the picture's edge: they come out below 0 or at or past its length, so a
 * caller can tell them from a hit.
 */
#include <gtest/gtest.h>

#include <string>

#include "mosaiku/rules/StretchMapping.h"

namespace mosaiku::rules {
namespace {

struct BoxCase {
  const char* name;
  int box;
  int pictureLength;
  int boxLength;
  int expected;
};

class BoxToPictureTest : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxToPictureTest, FloorsTheScaledCoordinate) {
  const BoxCase& c = GetParam();
  EXPECT_EQ(BoxToPicture(c.box, c.pictureLength, c.boxLength), c.expected);
}

// The result is box * pictureLength / boxLength, rounded down: 3 * 100 / 394 = 0.76 gives column 0
// and 4 * 100 / 394 = 1.02 gives column 1. Rounding must go down for negatives too, since -1 * 100
// / 394 = -0.25 cut towards zero would land on column 0, inside the picture. A box of length 0
// cannot be divided by and gives -1, which is outside.
INSTANTIATE_TEST_SUITE_P(Coordinates, BoxToPictureTest,
                         testing::Values(BoxCase{"SameSizeFirst", 0, 394, 394, 0},
                                         BoxCase{"SameSizeLast", 393, 394, 394, 393},
                                         BoxCase{"SameSizeBeyond", 394, 394, 394, 394},
                                         BoxCase{"SameSizeLeftOfBox", -1, 394, 394, -1},
                                         BoxCase{"UpscaleFloorNotRound", 3, 100, 394, 0},
                                         BoxCase{"UpscaleNextColumn", 4, 100, 394, 1},
                                         BoxCase{"UpscaleLast", 393, 100, 394, 99},
                                         BoxCase{"UpscaleOnePastTheBox", 394, 100, 394, 100},
                                         BoxCase{"UpscaleJustLeftOfBox", -1, 100, 394, -1},
                                         BoxCase{"DownscaleLast", 393, 4000, 394, 3989},
                                         BoxCase{"DownscaleFarRight", 5000, 4000, 394, 50761},
                                         BoxCase{"DownscaleFarLeft", -5000, 4000, 394, -50762},
                                         BoxCase{"HugePictureNoOverflow", 278, 60000, 279, 59784},
                                         BoxCase{"EmptyBox", 0, 100, 0, -1}),
                         [](const testing::TestParamInfo<BoxCase>& info) {
                           return info.param.name;
                         });

// A box is painted from the device pixel nearest its scaled edge to the one
// nearest its scaled far edge, halves rounded up.
struct SpanCase {
  const char* name;
  int start;
  int length;
  double ratio;
  int first;
  // The rounded far edge minus first, not the rounded length.
  int count;
};

class DeviceSpanOfTest : public testing::TestWithParam<SpanCase> {};

TEST_P(DeviceSpanOfTest, CoversTheNearestDevicePixels) {
  const SpanCase& c = GetParam();
  const DeviceSpan span = DeviceSpanOf(c.start, c.length, c.ratio);
  EXPECT_EQ(span.First, c.first);
  EXPECT_EQ(span.Count, c.count);
}

// Ratio125Across shows why both edges are rounded: 175 * 1.25 = 218.75 gives 219, the far edge 569
// * 1.25 = 711.25 gives 711, and 711 - 219 = 492. Scaling the length alone would give 492.5 and
// round to 493.
INSTANTIATE_TEST_SUITE_P(Ratios, DeviceSpanOfTest,
                         testing::Values(SpanCase{"Ratio1", 175, 394, 1.0, 175, 394},
                                         SpanCase{"Ratio2", 175, 394, 2.0, 350, 788},
                                         SpanCase{"Ratio125Across", 175, 394, 1.25, 219, 492},
                                         SpanCase{"Ratio125Down", 0, 279, 1.25, 0, 349},
                                         SpanCase{"Ratio15Across", 175, 394, 1.5, 263, 591},
                                         SpanCase{"Ratio15Down", 0, 279, 1.5, 0, 419}),
                         [](const testing::TestParamInfo<SpanCase>& info) {
                           return info.param.name;
                         });

// A pointer on device pixel n arrives as n / ratio in window pixels.
struct PointerCase {
  const char* name;
  // Fractional, because at ratio 2 the odd device pixel 301 lies at window position 150.5.
  double position;
  double ratio;
  int expected;
};

class DevicePixelInSpanTest : public testing::TestWithParam<PointerCase> {};

TEST_P(DevicePixelInSpanTest, CountsFromTheSpansStart) {
  const PointerCase& c = GetParam();
  EXPECT_EQ(DevicePixelInSpan(c.position, DeviceSpanOf(175, 394, c.ratio), c.ratio), c.expected);
}

// The position times the ratio is floored, then the span's start is taken off: 710 - 219 = 491,
// the last of 492 pixels. Dividing and multiplying by 1.5 may leave a hair less than 223, which
// must still count as 223, while 180.7 stays 180. Far positions are held to 2^24 either way before
// the subtraction, as 2e12 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Pointers, DevicePixelInSpanTest,
    testing::Values(PointerCase{"Ratio1WholePixel", 180.0, 1.0, 5},
                    PointerCase{"Ratio1AFractionIsFloored", 180.7, 1.0, 5},
                    PointerCase{"Ratio2OddDevicePixel", 301.0 / 2, 2.0, 301 - 350},
                    PointerCase{"Ratio2LastDevicePixel", 1137.0 / 2, 2.0, 787},
                    PointerCase{"Ratio125FirstDevicePixel", 219.0 / 1.25, 1.25, 0},
                    PointerCase{"Ratio125DevicePixelBefore", 218.0 / 1.25, 1.25, -1},
                    PointerCase{"Ratio125LastDevicePixel", 710.0 / 1.25, 1.25,
                                DeviceSpanOf(175, 394, 1.25).Count - 1},
                    PointerCase{"Ratio15AHairBelowN", 223.0 / 1.5, 1.5, 223 - 263},
                    PointerCase{"FarOutsideNoOverflow", 1e12, 2.0, (1 << 24) - 350},
                    PointerCase{"FarLeftNoOverflow", -1e12, 2.0, -(1 << 24) - 350}),
    [](const testing::TestParamInfo<PointerCase>& info) { return info.param.name; });

TEST(SpanToPictureTest, MapsAsTheStretchOverTheSpan) {
  // The start of 219 has no part in the results, since the positions passed in already count from
  // it: 491 * 394 / 492 = 393.2 gives 393.
  const DeviceSpan span{.First = 219, .Count = 492};
  EXPECT_EQ(SpanToPicture(0, 394, span), 0);
  EXPECT_EQ(SpanToPicture(491, 394, span), 393);
  EXPECT_EQ(SpanToPicture(-1, 394, span), -1);
  EXPECT_EQ(SpanToPicture(492, 394, span), 394);
}

// Inside the box the mapping climbs step by step and reaches every picture
// column when the picture is narrower than the box, and never leaves the
// picture; one step outside the box lands outside the picture.
class MappingCoverageTest : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(MappingCoverageTest, CoversThePicture) {
  const auto [pictureLength, boxLength] = GetParam();
  int previous = BoxToPicture(0, pictureLength, boxLength);
  EXPECT_EQ(previous, 0);
  // Starting at 0 and climbing by at most 1 to the last column, a picture no wider than the box
  // has each of its columns shown. The ASSERT forms end the test at the first bad pixel instead of
  // reporting hundreds.
  for (int box = 1; box < boxLength; ++box) {
    const int current = BoxToPicture(box, pictureLength, boxLength);
    ASSERT_GE(current, previous) << "at box pixel " << box;
    if (pictureLength <= boxLength) {
      ASSERT_LE(current - previous, 1) << "a picture column is skipped at box pixel " << box;
    }
    previous = current;
  }
  // The last box pixel shows the last picture pixel, or one of the last few
  // that share its box pixel when the picture is wider than the box.
  const int pictureStep = (pictureLength + boxLength - 1) / boxLength;
  // pictureStep is pictureLength / boxLength rounded up. For 4000 onto 394 it is 11, and the last
  // box pixel gives 3989, exactly 4000 - 11; for a picture no wider than the box it is 1, so the
  // very last column is required.
  EXPECT_GE(previous, pictureLength - pictureStep);
  EXPECT_LT(previous, pictureLength);
  EXPECT_GE(BoxToPicture(boxLength, pictureLength, boxLength), pictureLength);
  EXPECT_LT(BoxToPicture(-1, pictureLength, boxLength), 0);
}

// Every picture length is paired with both box lengths, among them lengths equal to the box and
// one pixel longer.
INSTANTIATE_TEST_SUITE_P(Lengths, MappingCoverageTest,
                         testing::Combine(testing::Values(1, 2, 39, 100, 279, 394, 395, 1000, 4000),
                                          testing::Values(394, 279)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::to_string(std::get<0>(info.param)) + "Onto" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mosaiku::rules
