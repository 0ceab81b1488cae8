// WebP through libwebp, pixel for pixel against libwebp's own dwebp laid over
// white by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "ReferenceDecode.h"
#include "RgbImage.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::AnimatedWebP;
using testing_support::DecodeWithDwebp;
using testing_support::Difference;
using testing_support::MakeAnimatedWebP;
using testing_support::MakeWebP;
using testing_support::RgbImage;
using testing_support::RgbOf;
using testing_support::WebpFixture;

constexpr int kTrueColour = 24;

class WebpDecode : public testing::TestWithParam<WebpFixture> {};

TEST_P(WebpDecode, EqualsDwebpOverWhite) {
  const std::vector<std::uint8_t> webp = MakeWebP(GetParam());

  const Picture picture = DecodePicture(webp, kTrueColour);

  EXPECT_EQ(Difference(RgbOf(picture), DecodeWithDwebp(webp)), "");
}

INSTANTIATE_TEST_SUITE_P(
    LossyAndLossless, WebpDecode,
    testing::Values(WebpFixture{.name = "Lossy"}, WebpFixture{.name = "LossyAlpha", .alpha = true},
                    WebpFixture{.name = "Lossless", .lossless = true},
                    WebpFixture{.name = "LosslessAlpha", .lossless = true, .alpha = true},
                    WebpFixture{.name = "LossyOddSmall", .width = 7, .height = 3}),
    [](const auto& info) { return info.param.name; });

// dwebp reads no animation, so the reference is its decode of the first
// frame's own file, placed where the animation puts it on a white canvas.
TEST(AnimatedWebp, ShowsTheFirstFrameOnItsCanvasOverWhite) {
  const AnimatedWebP animation = MakeAnimatedWebP();
  const RgbImage frame = DecodeWithDwebp(animation.firstFrame);
  RgbImage expected{animation.canvasWidth, animation.canvasHeight, {}};
  expected.rgb.assign(std::size_t(expected.width) * expected.height * 3, 255);
  for (int y = 0; y < frame.height; ++y) {
    std::copy_n(
        &frame.rgb[std::size_t(y) * frame.width * 3], frame.width * 3,
        &expected.rgb[(std::size_t(y + animation.frameTop) * expected.width + animation.frameLeft) *
                      3]);
  }

  const Picture picture = DecodePicture(animation.file, kTrueColour);

  EXPECT_EQ(Difference(RgbOf(picture), expected), "");
}

}  // namespace
}  // namespace mosaiku
