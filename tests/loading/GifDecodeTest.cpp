// GIF frames, still and animated, against ImageMagick's composed frames
// (-coalesce) over white, and the matte and kept transparency as for PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GifFixtures.h"
#include "ReferenceDecode.h"
#include "RgbImage.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::GifFixture;
using testing_support::GifFrame;
using testing_support::MakeGif;
using testing_support::PamImage;

// Every frame ImageMagick composes, as RGBA, from its stream of PAM images.
std::vector<PamImage> ImageMagickFrames(const std::vector<std::uint8_t>& gif) {
  // The path of the tool is fixed when the build is configured. Without it the reference cannot be
  // made, and the exception makes the tests fail instead of passing with nothing compared.
  const std::string tool = MOSAIKU_IMAGEMAGICK;
  if (tool.empty()) {
    throw std::runtime_error(
        "ImageMagick's convert-im6.q16 was not found at configure time; "
        "install imagemagick (scripts/install-deps.sh test)");
  }
  // With -coalesce each frame comes out as the whole screen at that moment, with earlier frames
  // and their disposal applied. The background of none leaves what no frame covers transparent, so
  // that the tests can lay the result over any colour.
  const std::vector<std::uint8_t> stream = testing_support::RunOnFile(
      "'" + tool + "' {} -alpha set -set background none -coalesce pam:-", gif, ".gif");
  std::vector<PamImage> frames;
  const std::string end = "ENDHDR\n";
  // The PAM images follow one another with no count and no separator, so the end of one is found
  // only by working out its size from its header.
  for (auto at = stream.begin(); at != stream.end();) {
    const auto header = std::search(at, stream.end(), end.begin(), end.end());
    if (header == stream.end()) {
      throw std::runtime_error("ImageMagick wrote a PAM without ENDHDR");
    }
    std::vector<std::uint8_t> one(at, header + static_cast<long>(end.size()));
    const std::string text(one.begin(), one.end());
    // The newline before the name and the space after it make the match a whole field name. The
    // number starts after both of them, hence the 2, and stol stops at the end of its digits.
    const auto field = [&](const std::string& name) {
      return std::stol(text.substr(text.find("\n" + name + " ") + name.size() + 2));
    };
    // A sample takes two bytes once MAXVAL is above 255. A 37 x 29 image of depth 4 has 4292 bytes
    // of pixels at MAXVAL 255 and 8584 at 65535.
    const long size =
        field("WIDTH") * field("HEIGHT") * field("DEPTH") * (field("MAXVAL") > 255 ? 2 : 1);
    one.insert(one.end(), header + static_cast<long>(end.size()),
               header + static_cast<long>(end.size()) + size);
    frames.push_back(testing_support::ParsePam(one));
    // Jumping over the pixels by their size means that pixel bytes which happen to spell ENDHDR
    // are not taken for a header.
    at = header + static_cast<long>(end.size()) + size;
  }
  return frames;
}

// Frames are counted from 1 here, while the reference vector counts from 0. Each call decodes the
// GIF anew, so no composition is carried from one frame's check to the next.
Picture FrameOf(const std::vector<std::uint8_t>& gif, int frame,
                TransparencyPolicy transparency = {}) {
  LoadPolicy policy;
  policy.frame = frame;
  policy.transparency = transparency;
  return DecodePicture(gif, 24, policy);
}

// One frame per fixture, most of them changing one or two things against the default screen of 37
// x 29 pixels and 16 global colours. The names become test names, so they must stay distinct.
std::vector<GifFixture> Stills() {
  const GifFrame whole{.width = 37, .height = 29};
  // The frame is taken by value, so the change is made to a copy and the shared whole frame stays
  // as it is for the next fixture.
  const auto with = [](GifFrame frame, auto change) {
    change(frame);
    return frame;
  };
  // The interlaced heights are chosen cases: 43 rows fill all four passes, while 3 rows leave the
  // second pass, which starts at row 4, empty, and the rows are stored as 0, 2, 1. The frames
  // smaller than the screen leave pixels that no frame covers.
  return {
      {.name = "global-palette", .frames = {whole}},
      {.name = "local-palette",
       .globalColours = 0,
       .frames = {with(whole, [](GifFrame& f) { f.localColours = 64, f.seed = 3; })}},
      {.name = "local-over-global",
       .frames = {with(whole, [](GifFrame& f) { f.localColours = 4, f.seed = 5; })}},
      {.name = "transparent-colour",
       .frames = {with(whole, [](GifFrame& f) { f.transparentIndex = 5; })}},
      {.name = "interlaced",
       .height = 43,
       .frames = {{.width = 37, .height = 43, .interlaced = true}}},
      {.name = "interlaced-short",
       .height = 3,
       .frames = {{.width = 37, .height = 3, .interlaced = true}}},
      {.name = "smaller-than-screen",
       .background = 3,
       .frames = {{.left = 5, .top = 7, .width = 19, .height = 13}}},
      {.name = "smaller-interlaced-transparent-local",
       .frames = {{.left = 11,
                   .top = 2,
                   .width = 23,
                   .height = 26,
                   .localColours = 8,
                   .interlaced = true,
                   .transparentIndex = 2}}},
      {.name = "no-control-block",
       .frames = {with(whole, [](GifFrame& f) { f.controlBlock = false; })}},
  };
}

// Frames of various places and sizes, each with every disposal after it.
std::vector<GifFixture> Animations() {
  std::vector<GifFixture> animations;
  // A disposal shows only in the frame after it, so the frames overlap and the last one always has
  // disposal 1. That last frame has a transparent colour and covers 30 x 30 of the 41 x 31 pixels,
  // so what the earlier disposals left stays visible through it and beside it.
  for (const int disposal : {0, 1, 2, 3}) {
    animations.push_back(
        {.name = "disposal-" + std::to_string(disposal),
         .width = 41,
         .height = 31,
         .frames = {
             {.width = 41, .height = 31, .transparentIndex = 1, .disposal = disposal, .seed = 0},
             {.left = 4,
              .top = 3,
              .width = 20,
              .height = 17,
              .transparentIndex = 6,
              .disposal = disposal,
              .seed = 1},
             {.left = 15,
              .top = 10,
              .width = 26,
              .height = 21,
              .localColours = 32,
              .interlaced = true,
              .transparentIndex = 9,
              .disposal = disposal,
              .seed = 2},
             {.left = 1, .top = 12, .width = 9, .height = 7, .disposal = disposal, .seed = 3},
             {.left = 0,
              .top = 0,
              .width = 30,
              .height = 30,
              .transparentIndex = 0,
              .disposal = 1,
              .seed = 4},
         }});
  }
  // Here the disposals change from frame to frame. The first frame asks for the previous state
  // when there is none but the empty screen. The third asks for it after the second's rectangle
  // was cleared, so what returns must be the cleared screen and not the one with the second frame
  // on it.
  animations.push_back(
      {.name = "mixed-disposals",
       .width = 33,
       .height = 27,
       .frames = {
           {.left = 2, .top = 2, .width = 20, .height = 20, .disposal = 3, .seed = 0},
           {.left = 10,
            .top = 5,
            .width = 20,
            .height = 20,
            .transparentIndex = 3,
            .disposal = 2,
            .seed = 1},
           {.left = 5,
            .top = 8,
            .width = 25,
            .height = 15,
            .transparentIndex = 4,
            .disposal = 3,
            .seed = 2},
           {.left = 0,
            .top = 0,
            .width = 33,
            .height = 27,
            .transparentIndex = 7,
            .disposal = 1,
            .seed = 3},
           {.left = 6,
            .top = 1,
            .width = 11,
            .height = 24,
            .localColours = 2,
            .disposal = 2,
            .seed = 4},
           {.left = 3, .top = 3, .width = 9, .height = 9, .transparentIndex = 1, .seed = 5},
       }});
  return animations;
}

class GifStillTest : public ::testing::TestWithParam<GifFixture> {};

TEST_P(GifStillTest, EqualsImageMagickOverWhite) {
  const std::vector<std::uint8_t> gif = MakeGif(GetParam());
  const std::vector<PamImage> reference = ImageMagickFrames(gif);
  // An assertion that ends the test, because the next statement indexes the first reference frame.
  ASSERT_EQ(reference.size(), 1u);
  EXPECT_EQ(testing_support::Difference(testing_support::RgbOf(FrameOf(gif, 1)),
                                        testing_support::OverWhite(reference[0])),
            "");
}

// The matte and the kept transparency apply as for PNG: the reference's
// transparent pixels, what no frame covers among them.
TEST_P(GifStillTest, TransparencyAsThePolicySays) {
  const std::vector<std::uint8_t> gif = MakeGif(GetParam());
  const PamImage reference = ImageMagickFrames(gif).at(0);
  const TColor matte = MakeColor(12, 200, 99);
  // Keeping the transparency does not replace the matte: a transparent pixel is still expected to
  // hold the matte as its colour, and the mask marks it besides.
  const Picture kept = FrameOf(gif, 1, {.matte = matte, .keepTransparent = true});
  EXPECT_EQ(testing_support::Difference(testing_support::RgbOf(kept),
                                        testing_support::OverMatte(reference, matte)),
            "");
  // One entry for each pixel, row after row: in a picture 37 wide, pixel (2, 3) is entry 3 * 37 +
  // 2 = 113.
  const std::vector<std::uint8_t> expected = testing_support::FullyTransparent(reference);
  const bool anyTransparent = std::find(expected.begin(), expected.end(), 1) != expected.end();
  // A mask must be there exactly when the reference has a fully transparent pixel. For an opaque
  // picture its absence is the whole check, and the loop below does not run.
  ASSERT_EQ(kept.HasTransparencyMask(), anyTransparent);
  for (int y = 0; y < kept.Height() && anyTransparent; ++y) {
    for (int x = 0; x < kept.Width(); ++x) {
      ASSERT_EQ(kept.IsTransparent(x, y), expected[std::size_t(y) * kept.Width() + x] != 0)
          << x << ", " << y;
    }
  }
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so
// "local-over-global" is registered as "local_over_global".
INSTANTIATE_TEST_SUITE_P(Stills, GifStillTest, ::testing::ValuesIn(Stills()), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

class GifAnimationTest : public ::testing::TestWithParam<GifFixture> {};

TEST_P(GifAnimationTest, EveryFrameEqualsImageMagicksComposition) {
  const std::vector<std::uint8_t> gif = MakeGif(GetParam());
  const std::vector<PamImage> reference = ImageMagickFrames(gif);
  // The counts must agree before the loop, which takes its frame numbers from the reference: a
  // frame missing there would otherwise go unchecked.
  ASSERT_EQ(reference.size(), GetParam().frames.size());
  for (std::size_t frame = 0; frame < reference.size(); ++frame) {
    EXPECT_EQ(testing_support::Difference(
                  testing_support::RgbOf(FrameOf(gif, static_cast<int>(frame) + 1)),
                  testing_support::OverWhite(reference[frame])),
              "")
        << "frame " << frame + 1;
  }
}

// Asks for one frame more than there are: an animation of 5 frames must answer that frame 6 was
// asked for. Every fixture here has several frames, so the plural in the message holds.
TEST_P(GifAnimationTest, AFramePastTheLastNamesHowManyThereAre) {
  const std::vector<std::uint8_t> gif = MakeGif(GetParam());
  const int count = static_cast<int>(GetParam().frames.size());
  try {
    FrameOf(gif, count + 1);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), ("GIF error: frame " + std::to_string(count + 1) +
                                " asked for, but the GIF has " + std::to_string(count) + " frames")
                                   .c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Animations, GifAnimationTest, ::testing::ValuesIn(Animations()),
                         [](const auto& info) {
                           // The same replacement of hyphens as for the stills.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace mosaiku
