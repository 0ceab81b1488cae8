// GIFs that are cut short, damaged, hostile or odd: each ends in a clear
// error or a right picture, quickly and in bounded memory. And the format is
// told by the signature alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GifDecoder.h"
#include "GifFixtures.h"
#include "LoadOutcome.h"
#include "PictureFixtures.h"
#include "RgbImage.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/PictureFormat.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::GifFixture;
using testing_support::GifFrame;
using testing_support::MakeGif;
using testing_support::OutcomeOf;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kGibibyte = std::size_t{1} << 30;

Bytes Animation(int frames, int width = 37, int height = 29) {
  GifFixture fixture{.name = "animation", .width = width, .height = height, .frames = {}};
  for (int frame = 0; frame < frames; ++frame) {
    fixture.frames.push_back({.left = frame % width,
                              .top = frame % height,
                              .width = std::min(9, width - frame % width),
                              .height = std::min(7, height - frame % height),
                              .transparentIndex = 2,
                              .disposal = 1 + frame % 3,
                              .seed = frame});
  }
  return MakeGif(fixture);
}

std::string FrameOutcome(const Bytes& gif, int frame) {
  LoadPolicy policy;
  policy.frame = frame;
  try {
    const Picture picture = DecodePicture(gif, 24, policy);
    return "picture " + std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
  } catch (const Error& error) {
    return error.what();
  }
}

TEST(GifFormat, IsToldByItsSignature) {
  const Bytes gif = Animation(1);
  EXPECT_EQ(FormatOf(gif), PictureFormat::Gif);
  Bytes older = gif;
  older[4] = '7';
  EXPECT_EQ(FormatOf(older), PictureFormat::Gif);
  EXPECT_EQ(FormatOf(std::span(gif.data(), 5)), PictureFormat::Jpeg);
  Bytes unknownVersion = gif;
  unknownVersion[4] = '8';
  EXPECT_EQ(FormatOf(unknownVersion), PictureFormat::Jpeg);
}

// A screen of 65535 x 65535 pixels declared by a file of a few dozen bytes is
// refused before anything of its size is allocated.
TEST(HostileGif, AHugeScreenIsRefusedByTheMemoryBudget) {
  const Bytes gif = MakeGif(
      {.name = "huge", .width = 65535, .height = 65535, .frames = {{.width = 1, .height = 1}}});
  ASSERT_LT(gif.size(), 100u);
  EXPECT_EQ(OutcomeOf(gif, kGibibyte), "Not enough memory for a picture of 65535 x 65535 pixels");
}

// The screen, its RGBA composition and the picture made from it are held
// together: 8 bytes a pixel.
TEST(HostileGif, TheBudgetCountsEightBytesAScreenPixel) {
  const Bytes gif = MakeGif(
      {.name = "large", .width = 1500, .height = 1000, .frames = {{.width = 1, .height = 1}}});
  constexpr std::size_t kNeeded = std::size_t{1500} * 1000 * 8;
  EXPECT_EQ(OutcomeOf(gif, kNeeded), "picture 1500 x 1000");
  EXPECT_EQ(OutcomeOf(gif, kNeeded - 1), "Not enough memory for a picture of 1500 x 1000 pixels");
}

// A frame is clipped to the screen, as browsers clip it; one wholly outside
// draws nothing.
TEST(OddGif, FramesOutsideTheScreenAreClipped) {
  const auto first = [](const GifFrame& frame) {
    return DecodePicture(MakeGif({.name = "clipped", .frames = {frame}}), 24);
  };
  // The overhanging frame's pixels are those the same pattern puts inside;
  // an interlaced one has the rows on the screen in all four passes.
  for (const bool interlaced : {false, true}) {
    const GifFrame inside{
        .left = 30, .top = 20, .width = 7, .height = 9, .interlaced = interlaced, .seed = 4};
    GifFrame overhanging = inside;
    overhanging.width = 300;
    overhanging.height = interlaced ? 4000 : 65535;
    EXPECT_EQ(testing_support::Difference(testing_support::RgbOf(first(overhanging)),
                                          testing_support::RgbOf(first(inside))),
              "")
        << (interlaced ? "interlaced" : "in order");
  }
  const Picture outside = first({.left = 40, .top = 0, .width = 5, .height = 5});
  for (int y = 0; y < outside.Height(); ++y) {
    for (int x = 0; x < outside.Width(); ++x) {
      ASSERT_EQ(outside.Pixel(x, y), MakeColor(255, 255, 255));
    }
  }
}

TEST(OddGif, AScreenWithASideOf0TakesTheFirstFramesSize) {
  EXPECT_EQ(OutcomeOf(MakeGif({.name = "no screen",
                               .width = 0,
                               .height = 0,
                               .frames = {{.left = 3, .top = 2, .width = 10, .height = 8}}})),
            "picture 13 x 10");
}

TEST(DamagedGif, EndsInAReason) {
  // The global palette's flag cleared and its 16 colours taken out.
  Bytes noPalette = MakeGif({.name = "no palette", .frames = {{.width = 37, .height = 29}}});
  noPalette[10] &= 0x7F;
  noPalette.erase(noPalette.begin() + 13, noPalette.begin() + 13 + 3 * 16);
  EXPECT_EQ(OutcomeOf(noPalette), "GIF error: a frame has no colour table");
  EXPECT_EQ(OutcomeOf(MakeGif({.name = "no frame", .frames = {}})),
            "GIF error: the file holds no frame");
  const Bytes gif = Animation(3);
  EXPECT_EQ(OutcomeOf(Bytes(gif.begin(), gif.begin() + 6)), "GIF error: no screen descriptor");
  EXPECT_EQ(OutcomeOf(Bytes(gif.begin(), gif.begin() + 20)), "GIF error: no screen descriptor")
      << "cut in the global palette";
  // Cut in the first frame's image data, after its descriptor.
  EXPECT_EQ(OutcomeOf(Bytes(gif.begin(), gif.begin() + 85)), "GIF error: the file ends too soon");
}

// Wherever the file breaks off or a byte is spoiled, the load ends in a GIF
// error or a picture of the screen's size (the frames before the damage).
TEST(DamagedGif, EveryCutAndEverySpoiledByteEndsInAnErrorOrAPicture) {
  const Bytes gif = Animation(4);
  for (std::size_t size = 0; size < gif.size(); ++size) {
    const std::string outcome =
        OutcomeOf(Bytes(gif.begin(), gif.begin() + static_cast<long>(size)));
    ASSERT_TRUE(outcome.starts_with("GIF error: ") || outcome == "picture 37 x 29" ||
                (size < 6 && outcome.starts_with("JPEG error #")))
        << "cut at " << size << ": " << outcome;
  }
  for (std::size_t at = 6; at < gif.size(); ++at) {
    for (const std::uint8_t spoiled : {0x00, 0xFF, 0x5A}) {
      Bytes damaged = gif;
      damaged[at] = spoiled;
      for (const int frame : {1, 4}) {
        const std::string outcome = FrameOutcome(damaged, frame);
        ASSERT_TRUE(outcome.starts_with("GIF error: ") || outcome.starts_with("picture ") ||
                    outcome.starts_with("Not enough memory"))
            << "byte " << at << " spoiled: " << outcome;
      }
    }
  }
}

// Frames far into a long animation are reached in bounded memory; a frame
// past the last names how many there are.
TEST(HostileGif, ManyFramesAreCountedAndTheLastIsReached) {
  constexpr int kFrames = 20000;
  const Bytes gif = Animation(kFrames);
  EXPECT_EQ(FrameOutcome(gif, kFrames), "picture 37 x 29");
  EXPECT_EQ(FrameOutcome(gif, kFrames + 1),
            "GIF error: frame 20001 asked for, but the GIF has 20000 frames");
  EXPECT_EQ(FrameOutcome(Animation(1), 2), "GIF error: frame 2 asked for, but the GIF has 1 frame");
}

// The pixels decoded to make a frame are bounded: a hostile file cannot make
// the load run for minutes.
TEST(HostileGif, DecodingMoreThanTheLimitIsRefused) {
  const Bytes gif = Animation(10);
  // Frames 1 to 3 decode 3 x 63 pixels; frame 4 passes 200.
  EXPECT_NO_THROW(DecodeGif(gif, kGibibyte, {}, 3, 200));
  try {
    DecodeGif(gif, kGibibyte, {}, 4, 200);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "GIF error: frame 4 needs more than 200 pixels decoded to be made");
  }
}

TEST(GifFrames, OtherFilesAreOneFrame) {
  const Bytes png = testing_support::MakePng({.name = "still"}).bytes;
  EXPECT_EQ(FrameOutcome(png, 1), "picture 13 x 11");
  EXPECT_EQ(FrameOutcome(png, 2),
            "Frame 2 asked for, but only a GIF's frames can be chosen: this picture is one frame");
  LoadPolicy policy;
  policy.frame = 2;
  EXPECT_THROW(OpenPictureRows(LargeBuffer(), 24, policy), Error) << "the streamed load too";
}

}  // namespace
}  // namespace mosaiku
