// PNG and WebP files that are damaged, cut short or declare more than they
// hold: each ends in a message that names the format and the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadOutcome.h"
#include "PictureFixtures.h"
#include "mosaiku/loading/PictureFormat.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::MakeAnimatedWebP;
using testing_support::MakePng;
using testing_support::MakeWebP;
using testing_support::OutcomeOf;
using testing_support::WithBadCrc;
using testing_support::WithDeclaredPngSize;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kGibibyte = std::size_t{1} << 30;

Bytes Cut(const Bytes& file, int tenth) {
  return Bytes(file.begin(), file.begin() + static_cast<long>(file.size() * tenth / 10));
}

struct CutCase {
  std::string name;
  Bytes file;
  std::string prefix;
};

class CutShort : public testing::TestWithParam<CutCase> {};

// Wherever the file breaks off, the load fails whole with the format's
// message; no part of a picture comes out.
TEST_P(CutShort, AtEveryTenthFailsWithTheFormatsMessage) {
  for (int tenth = 1; tenth < 10; ++tenth) {
    SCOPED_TRACE("cut at tenth " + std::to_string(tenth));
    const std::string outcome = OutcomeOf(Cut(GetParam().file, tenth));
    EXPECT_TRUE(outcome.starts_with(GetParam().prefix)) << outcome;
  }
  EXPECT_TRUE(OutcomeOf(GetParam().file).starts_with("picture ")) << "the whole file loads";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutShort,
    testing::Values(
        CutCase{"Png", MakePng({.name = "rgba", .colourType = 6, .width = 61, .height = 37}).bytes,
                "PNG error: "},
        CutCase{"InterlacedPng",
                MakePng({.name = "grey", .colourType = 0, .interlaced = true, .width = 61}).bytes,
                "PNG error: "},
        CutCase{"LossyWebp", MakeWebP({.name = "lossy", .alpha = true}), "WebP error: "},
        CutCase{"LosslessWebp", MakeWebP({.name = "lossless", .lossless = true}), "WebP error: "},
        CutCase{"AnimatedWebp", MakeAnimatedWebP().file, "WebP error: "}),
    [](const auto& info) { return info.param.name; });

TEST(DamagedPng, NamesTheChunkWhoseCrcIsWrong) {
  const Bytes png = MakePng({.name = "crc", .width = 31}).bytes;
  EXPECT_EQ(OutcomeOf(WithBadCrc(png, "IDAT")), "PNG error: IDAT: CRC error");
  EXPECT_EQ(OutcomeOf(WithBadCrc(png, "IHDR")), "PNG error: IHDR: CRC error");
}

TEST(DamagedPng, CutInsideItsSignatureIsStillAPng) {
  const Bytes png = MakePng({.name = "signature"}).bytes;
  EXPECT_EQ(OutcomeOf(Bytes(png.begin(), png.begin() + 5)), "PNG error: Unexpected end of file");
}

// A header may declare a picture of billions of pixels in a few dozen bytes;
// it is refused before anything is allocated or decoded.
TEST(DeclaredSize, BeyondTheBudgetIsRefusedBeforeAllocation) {
  const Bytes png = MakePng({.name = "declared", .width = 31}).bytes;
  EXPECT_EQ(OutcomeOf(WithDeclaredPngSize(png, 65000, 65000), kGibibyte),
            "Not enough memory for a picture of 65000 x 65000 pixels");
  const Bytes interlaced = MakePng({.name = "declared", .colourType = 6, .interlaced = true}).bytes;
  EXPECT_EQ(OutcomeOf(WithDeclaredPngSize(interlaced, 65000, 65000), kGibibyte),
            "Not enough memory for a picture of 65000 x 65000 pixels");
  EXPECT_EQ(OutcomeOf(MakeAnimatedWebP(65000, 65000).file, kGibibyte),
            "Not enough memory for a picture of 65000 x 65000 pixels");
  EXPECT_EQ(OutcomeOf(MakeWebP({.name = "still", .width = 400, .height = 300}), 400 * 300 * 2),
            "Not enough memory for a picture of 400 x 300 pixels");
}

// Within the budget, the declared size meets the missing data at once.
TEST(DeclaredSize, WithinTheBudgetFailsOnTheMissingData) {
  const Bytes png = MakePng({.name = "declared", .width = 31}).bytes;
  const std::string outcome = OutcomeOf(WithDeclaredPngSize(png, 9000, 9000));
  EXPECT_TRUE(outcome.starts_with("PNG error: ")) << outcome;
}

TEST(PictureFormat, IsToldByTheFirstBytesOnly) {
  const Bytes png = MakePng({.name = "format"}).bytes;
  const Bytes webp = MakeWebP({.name = "format"});
  EXPECT_EQ(FormatOf(png), PictureFormat::Png);
  EXPECT_EQ(FormatOf(std::span(png.data(), 4)), PictureFormat::Png);
  EXPECT_EQ(FormatOf(std::span(png.data(), 3)), PictureFormat::Jpeg);
  EXPECT_EQ(FormatOf(webp), PictureFormat::WebP);
  const Bytes wave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(FormatOf(wave), PictureFormat::Jpeg);
  EXPECT_EQ(FormatOf({}), PictureFormat::Jpeg);
  EXPECT_EQ(OutcomeOf(wave), "JPEG error #53");
}

}  // namespace
}  // namespace mosaiku
