// The window loads a photo on threads of its own, watched: a tall photo of
// one scan is decoded in two parts, to the very pixels (and the very errors)
// of one decoder, the watch hears how far the decode has come, and a cancel
// stops it at its next rows, or amid the scans of a progressive file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::JpegFixture;
using testing_support::MakeJpeg;

struct DecodeOutcome {
  std::vector<std::uint8_t> pixels;
  std::string error;
};

DecodeOutcome Decode(const std::vector<std::uint8_t>& jpeg, DecodeWatch* watch) {
  DecodeOutcome outcome;
  LoadPolicy policy;
  policy.secondCore = watch != nullptr ? SecondCore::Used : SecondCore::Unused;
  try {
    const Picture picture = DecodePicture(jpeg, 24, policy, DecodeMemoryBudget(), watch);
    for (int y = 0; y < picture.Height(); ++y) {
      outcome.pixels.insert(outcome.pixels.end(), picture.Row(y),
                            picture.Row(y) + picture.RowBytes());
    }
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

class WatchedDecode : public testing::TestWithParam<JpegFixture> {};

TEST_P(WatchedDecode, GivesThePixelsAndErrorsOfOneDecoder) {
  const std::vector<std::uint8_t> jpeg = MakeJpeg(GetParam());
  DecodeWatch watch;
  const DecodeOutcome one = Decode(jpeg, nullptr);
  const DecodeOutcome watched = Decode(jpeg, &watch);
  EXPECT_EQ(watched.error, one.error);
  EXPECT_TRUE(watched.pixels == one.pixels);
  if (one.error.empty()) {
    EXPECT_EQ(watch.ShareDone(), 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WatchedDecode,
    testing::Values(
        JpegFixture{.name = "Baseline444", .width = 29, .height = 600, .lumaH = 1, .lumaV = 1},
        JpegFixture{.name = "Baseline420OddHeight", .width = 31, .height = 1031},
        JpegFixture{.name = "Baseline422", .width = 29, .height = 777, .lumaH = 2, .lumaV = 1},
        JpegFixture{.name = "Narrow420", .width = 3, .height = 900},
        JpegFixture{.name = "Restarts420", .width = 29, .height = 700, .restartRows = 2},
        JpegFixture{.name = "Cmyk",
                    .width = 29,
                    .height = 600,
                    .stored = JpegFixture::Stored::Cmyk,
                    .lumaH = 1,
                    .lumaV = 1},
        JpegFixture{.name = "Cut420", .width = 29, .height = 900, .keepFraction = 0.7},
        JpegFixture{.name = "Progressive420", .width = 29, .height = 700, .progressive = true},
        JpegFixture{.name = "Grey",
                    .width = 29,
                    .height = 700,
                    .stored = JpegFixture::Stored::Grey,
                    .lumaH = 1,
                    .lumaV = 1},
        JpegFixture{.name = "Short420", .width = 29, .height = 300}),
    [](const auto& info) { return info.param.name; });

// A cancel seen by the row loops, asked from the watch's own hook at a given
// row, on one decoder and on two.
TEST(WatchedDecodeCancel, StopsAtTheNextRows) {
  for (const int height : {300, 2000}) {
    SCOPED_TRACE("height " + std::to_string(height));
    const std::vector<std::uint8_t> jpeg =
        MakeJpeg({.name = "Photo", .width = 45, .height = height});
    DecodeWatch watch;
    int rowsAtCancel = 0;
    int lastRows = 0;
    watch.rowsDecoded = [&](int rows) {
      lastRows = rows;
      if (rowsAtCancel == 0 && rows >= 32) {
        rowsAtCancel = rows;
        watch.Cancel();
      }
    };
    LoadPolicy policy;
    policy.secondCore = SecondCore::Used;
    EXPECT_THROW(DecodePicture(jpeg, 24, policy, DecodeMemoryBudget(), &watch), DecodeCancelled);
    EXPECT_LT(lastRows, height);
    EXPECT_LT(watch.ShareDone(), 1.0);
  }
}

// A progressive file reads every scan before its first row: libjpeg's progress
// hook tells how far, and a cancel stops it there.
TEST(WatchedDecodeCancel, ReachesAProgressiveFileAmidItsScans) {
  const std::vector<std::uint8_t> jpeg =
      MakeJpeg({.name = "Progressive", .width = 45, .height = 300, .progressive = true});
  DecodeWatch watch;
  double shareAtFirstRows = -1;
  watch.rowsDecoded = [&](int) {
    if (shareAtFirstRows < 0) {
      shareAtFirstRows = watch.ShareDone();
    }
  };
  Decode(jpeg, &watch);
  EXPECT_GE(shareAtFirstRows, 0.45);  // the scans are about half the work

  DecodeWatch cancelled;
  bool rowsSeen = false;
  cancelled.rowsDecoded = [&](int) { rowsSeen = true; };
  cancelled.Cancel();
  EXPECT_THROW(DecodePicture(jpeg, 24, {}, DecodeMemoryBudget(), &cancelled), DecodeCancelled);
  EXPECT_FALSE(rowsSeen);
}

}  // namespace
}  // namespace mosaiku
