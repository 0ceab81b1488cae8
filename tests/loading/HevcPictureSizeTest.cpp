// The size read from an HEVC picture's parameter sets is the size libheif's
// decoder makes of it, for every chroma layout and bit depth.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "HeifFixtures.h"
#include "HevcPictureSize.h"

namespace mosaiku {
namespace {

using testing_support::CodedHevc;
using testing_support::CodedHevcOf;
using testing_support::HeifFixture;
using testing_support::MakeHeif;
using Bytes = std::vector<std::uint8_t>;

class HevcSize : public testing::TestWithParam<HeifFixture> {};

TEST_P(HevcSize, IsTheSizeLibheifDecodes) {
  const CodedHevc coded = CodedHevcOf(MakeHeif(GetParam()));
  const std::optional<PictureSize> read = HevcPictureSize(coded.configuration, coded.data);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, std::uint32_t(coded.width));
  EXPECT_EQ(read->height, std::uint32_t(coded.height));
}

INSTANTIATE_TEST_SUITE_P(
    HeifEncsPictures, HevcSize,
    testing::Values(HeifFixture{.name = "Subsampled", .width = 13, .height = 11},
                    HeifFixture{.name = "Square", .width = 64, .height = 64},
                    HeifFixture{.name = "Narrow", .width = 3, .height = 77},
                    HeifFixture{.name = "Grey", .colourType = 0, .width = 29, .height = 7},
                    HeifFixture{.name = "TenBit", .bitDepth = 10, .width = 21, .height = 19},
                    HeifFixture{.name = "FullChroma", .width = 31, .height = 17, .lossless = true}),
    [](const auto& info) { return info.param.name; });

// Bytes as an item's data holds a NAL unit: after a 4-byte length.
Bytes WithLength(const Bytes& nal) {
  Bytes data = {0, 0, std::uint8_t(nal.size() >> 8), std::uint8_t(nal.size())};
  data.insert(data.end(), nal.begin(), nal.end());
  return data;
}

// The first sequence parameter set of an `hvcC` body: 22 bytes of fields, then
// arrays of one type (its byte) of units (a 2-byte count, each after a 2-byte length).
Bytes SequenceParameterSet(const Bytes& configuration) {
  std::size_t at = 23;
  while (at + 3 <= configuration.size()) {
    const int type = configuration[at] & 0x3F;
    const int count = configuration[at + 1] << 8 | configuration[at + 2];
    at += 3;
    for (int unit = 0; unit < count; ++unit) {
      const std::size_t length = std::size_t(configuration[at]) << 8 | configuration[at + 1];
      if (type == 33) {
        return Bytes(configuration.begin() + long(at + 2),
                     configuration.begin() + long(at + 2 + length));
      }
      at += 2 + length;
    }
  }
  throw std::runtime_error("no sequence parameter set");
}

// The decoder takes the sets that come in the data too: where they declare
// another size, or cannot be read, the size cannot be told.
TEST(HevcSize, OfSetsThatDisagreeCannotBeTold) {
  const CodedHevc picture = CodedHevcOf(MakeHeif({.name = "picture", .width = 13, .height = 11}));
  const CodedHevc other = CodedHevcOf(MakeHeif({.name = "other", .width = 100, .height = 11}));
  ASSERT_NE(other.width, picture.width);
  Bytes data = WithLength(SequenceParameterSet(other.configuration));
  data.insert(data.end(), picture.data.begin(), picture.data.end());
  EXPECT_EQ(HevcPictureSize(picture.configuration, data), std::nullopt);

  Bytes sameSize = WithLength(SequenceParameterSet(picture.configuration));
  sameSize.insert(sameSize.end(), picture.data.begin(), picture.data.end());
  EXPECT_EQ(HevcPictureSize(picture.configuration, sameSize),
            (PictureSize{std::uint32_t(picture.width), std::uint32_t(picture.height)}));

  const Bytes headerAlone = {0x00, 0x00, 0x00, 0x02, 0x42, 0x01};
  EXPECT_EQ(HevcPictureSize(picture.configuration, headerAlone), std::nullopt);
  EXPECT_EQ(HevcPictureSize({}, picture.data), std::nullopt);
}

// A unit cut short ends the data: libheif hands the decoder none of it and
// fails with its own reason, so the sets before it tell the size.
TEST(HevcSize, IgnoresAUnitCutShort) {
  const CodedHevc picture = CodedHevcOf(MakeHeif({.name = "picture", .width = 13, .height = 11}));
  const Bytes cut(picture.data.begin(), picture.data.end() - 10);
  EXPECT_EQ(HevcPictureSize(picture.configuration, cut),
            (PictureSize{std::uint32_t(picture.width), std::uint32_t(picture.height)}));
}

// A NAL unit of one byte, too short for its header, in the data or in the
// configuration: the size cannot be told, and nothing is read past the unit.
TEST(HevcSize, OfAUnitShorterThanItsHeaderCannotBeTold) {
  const CodedHevc picture = CodedHevcOf(MakeHeif({.name = "picture", .width = 13, .height = 11}));
  for (const std::uint8_t header : {std::uint8_t{0x42}, std::uint8_t{0x02}}) {
    Bytes data = WithLength({header});
    data.insert(data.end(), picture.data.begin(), picture.data.end());
    EXPECT_EQ(HevcPictureSize(picture.configuration, data), std::nullopt);
    // Exactly one byte long, so that a read past it is caught by the sanitizer build.
    const std::vector<std::uint8_t> alone(WithLength({header}));
    EXPECT_EQ(HevcPictureSize(picture.configuration, alone), std::nullopt);
  }
  Bytes configuration = picture.configuration;
  ++configuration.at(22);  // one more array: of one unit of one byte
  configuration.insert(configuration.end(), {0x21, 0, 1, 0, 1, 0x42});
  EXPECT_EQ(HevcPictureSize(configuration, picture.data), std::nullopt);
}

// The data is read in place in the pieces libheif joins: a parameter set
// split across them, or a length, tells the size as the joined data does.
TEST(HevcSize, OfDataInPiecesIsTheSizeOfTheJoinedData) {
  const CodedHevc picture = CodedHevcOf(MakeHeif({.name = "picture", .width = 13, .height = 11}));
  const CodedHevc other = CodedHevcOf(MakeHeif({.name = "other", .width = 100, .height = 11}));
  Bytes data = WithLength(SequenceParameterSet(other.configuration));
  data.insert(data.end(), picture.data.begin(), picture.data.end());
  const std::span<const std::uint8_t> whole(data);
  for (const std::size_t cut : {std::size_t{2}, std::size_t{4}, std::size_t{9}, data.size() / 2}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::vector<std::span<const std::uint8_t>> pieces = {
        whole.first(cut), whole.subspan(cut, 0), whole.subspan(cut)};
    EXPECT_EQ(HevcPictureSize(other.configuration, pieces),
              (PictureSize{std::uint32_t(other.width), std::uint32_t(other.height)}));
    EXPECT_EQ(HevcPictureSize(picture.configuration, pieces), std::nullopt) << "two sizes";
  }
}

}  // namespace
}  // namespace mosaiku
