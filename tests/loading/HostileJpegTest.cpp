// Files made to hurt: damaged data that must still give a picture, endless
// scans and declared sizes that must be refused before they cost anything.
#include <gtest/gtest.h>

#include <string>

#include "JpegFixtures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

using testing_support::JpegFixture;
using testing_support::LayoutOf;
using testing_support::MakeJpeg;
using testing_support::ScanCount;
using testing_support::WithDeclaredSize;
using testing_support::WithRepeatedLastScan;

constexpr int kTrueColour = 24;
constexpr TColor kRecoveryGrey = 0x808080;

std::string MessageOf(const std::vector<std::uint8_t>& jpeg, std::size_t memoryBudget) {
  try {
    const Picture picture = DecodeJpeg(jpeg, kTrueColour, memoryBudget);
    return "picture " + std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
  } catch (const Error& error) {
    return error.what();
  }
}

// Wherever the coded data breaks off, the picture keeps its full size: what
// was read is there, and the rest is libjpeg's flat grey.
TEST(TruncatedJpeg, EveryTenthOfTheCodedDataGivesAFullSizePicture) {
  const std::vector<std::uint8_t> whole = MakeJpeg({.name = "cut", .width = 161, .height = 121});
  const Picture intact = DecodeJpeg(whole, kTrueColour);
  const std::size_t data = LayoutOf(whole).entropyData;
  ASSERT_GT(data, 0u);

  for (int tenth = 0; tenth < 10; ++tenth) {
    SCOPED_TRACE("cut at tenth " + std::to_string(tenth) + " of the coded data");
    const std::size_t size = data + (whole.size() - data) * static_cast<std::size_t>(tenth) / 10;
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));

    const Picture picture = DecodeJpeg(cut, kTrueColour);

    ASSERT_EQ(picture.Width(), 161);
    ASSERT_EQ(picture.Height(), 121);
    EXPECT_EQ(picture.Pixel(160, 120), kRecoveryGrey);
    if (tenth > 0) {
      EXPECT_EQ(picture.Pixel(0, 0), intact.Pixel(0, 0));
    }
  }
}

TEST(ProgressiveJpeg, AThousandScansLoadAndOneMoreIsRefused) {
  const std::vector<std::uint8_t> progressive =
      MakeJpeg({.name = "scans", .width = 23, .height = 17, .progressive = true});
  const int made = ScanCount(progressive);
  ASSERT_GT(made, 1);
  ASSERT_LT(made, 1000);

  const std::vector<std::uint8_t> thousand = WithRepeatedLastScan(progressive, 1000 - made);
  ASSERT_EQ(ScanCount(thousand), 1000);
  EXPECT_EQ(MessageOf(thousand, DecodeMemoryBudget()), "picture 23 x 17");

  const std::vector<std::uint8_t> tooMany = WithRepeatedLastScan(progressive, 1001 - made);
  EXPECT_EQ(MessageOf(tooMany, DecodeMemoryBudget()), "The JPEG file holds more than 1000 scans");
}

struct BudgetCase {
  std::string name;
  JpegFixture::Stored stored;
  int declaredWidth;
  int declaredHeight;
  std::size_t budget;
  std::string outcome;
  bool progressive = false;
};

void PrintTo(const BudgetCase& c, std::ostream* out) {
  *out << c.name;
}

class MemoryBudget : public testing::TestWithParam<BudgetCase> {};

// The picture's own store decides first: three bytes a pixel in colour, one for
// greyscale's palette. A file of a few hundred bytes declaring the largest
// size JPEG allows is refused before anything is allocated. A progressive file
// also needs libjpeg's whole-image buffers, which must fit in what is left.
TEST_P(MemoryBudget, RefusesPicturesThatWouldNotFit) {
  const BudgetCase& c = GetParam();
  const bool grey = c.stored == JpegFixture::Stored::Grey;
  const std::vector<std::uint8_t> jpeg = WithDeclaredSize(MakeJpeg({.name = c.name,
                                                                    .stored = c.stored,
                                                                    .lumaH = grey ? 1 : 2,
                                                                    .lumaV = grey ? 1 : 2,
                                                                    .progressive = c.progressive}),
                                                          c.declaredWidth, c.declaredHeight);

  EXPECT_EQ(MessageOf(jpeg, c.budget), c.outcome);
}

constexpr std::size_t kLargest = 65500;

INSTANTIATE_TEST_SUITE_P(
    DeclaredSizes, MemoryBudget,
    testing::Values(
        BudgetCase{"LargestColourPicture", JpegFixture::Stored::YCbCr, 65500, 65500,
                   kLargest* kLargest * 3 - 1,
                   "Not enough memory for a picture of 65500 x 65500 pixels"},
        BudgetCase{"ColourJustTooLarge", JpegFixture::Stored::YCbCr, 2000, 1000,
                   2000 * 1000 * 3 - 1, "Not enough memory for a picture of 2000 x 1000 pixels"},
        BudgetCase{"ColourThatJustFits", JpegFixture::Stored::YCbCr, 2000, 1000, 2000 * 1000 * 3,
                   "picture 2000 x 1000"},
        BudgetCase{"GreyJustTooLarge", JpegFixture::Stored::Grey, 2000, 1000, 2000 * 1000 - 1,
                   "Not enough memory for a picture of 2000 x 1000 pixels"},
        BudgetCase{"GreyThatJustFits", JpegFixture::Stored::Grey, 2000, 1000, 2000 * 1000,
                   "picture 2000 x 1000"},
        BudgetCase{"ProgressiveBuffersDoNotFit", JpegFixture::Stored::YCbCr, 2000, 1000,
                   2000 * 1000 * 3, "Not enough memory for a picture of 2000 x 1000 pixels", true},
        // 4:2:0 coefficients of 2000 x 1000 pixels: 6,048,000 bytes.
        BudgetCase{"ProgressiveBuffersJustTooLarge", JpegFixture::Stored::YCbCr, 2000, 1000,
                   2000 * 1000 * 3 + 6'047'999,
                   "Not enough memory for a picture of 2000 x 1000 pixels", true},
        BudgetCase{"ProgressiveBuffersThatFit", JpegFixture::Stored::YCbCr, 2000, 1000,
                   2000 * 1000 * 3 + 6'048'000 + 1'000'000, "picture 2000 x 1000", true}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mosaiku
