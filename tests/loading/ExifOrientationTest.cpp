// EXIF orientation: the parser on blocks sound and broken, and JPEG files
// carrying each of the eight tags, which must load as djpeg's decode of the
// same file turned the way the tag says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Djpeg.h"
#include "JpegFixtures.h"
#include "RgbImage.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/ExifOrientation.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::DecodeWithDjpeg;
using testing_support::Difference;
using testing_support::DjpegOptionsFor;
using testing_support::JpegFixture;
using testing_support::MakeJpeg;
using testing_support::RgbImage;
using testing_support::RgbOf;
using Bytes = std::vector<std::uint8_t>;

// A TIFF block of one directory, written in either byte order.
struct TiffEntry {
  // With these defaults an entry is a sound orientation entry: tag 0x0112 is EXIF's Orientation
  // and type 3 a 16-bit SHORT. A case then names just the field it changes or spoils.
  std::uint16_t tag = 0x0112;
  std::uint16_t type = 3;
  std::uint32_t count = 1;
  std::uint16_t value = 1;
};

// Write takes the fields as given and checks nothing, so a block can contradict itself, such as an
// "MM" mark over a little-endian body.
struct TiffBlock {
  bool bigEndian = false;
  std::string byteOrderMark = {};  // empty: the one that matches
  std::uint16_t magic = 42;
  // Counted from the block's start: 8 is right behind the mark, the magic number and this field.
  // Write puts the entries there whatever the value, so 4000 leads a reader past the end.
  std::uint32_t directory = 8;
  std::uint16_t declaredEntries = 0;  // 0: as many as given
  std::vector<TiffEntry> entries;
};

// A block of one entry takes 26 bytes: 8 of header, 2 for the entry count, 12 for the entry and 4
// for the offset of the next directory.
Bytes Write(const TiffBlock& block) {
  Bytes out;
  // The casts keep the low eight bits, so 0x0112 goes out as 01 12 big-endian and as 12 01
  // little-endian.
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(block.bigEndian ? v >> 8 : v));
    out.push_back(static_cast<std::uint8_t>(block.bigEndian ? v : v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(static_cast<std::uint16_t>(block.bigEndian ? v >> 16 : v));
    u16(static_cast<std::uint16_t>(block.bigEndian ? v : v >> 16));
  };
  const std::string mark =
      block.byteOrderMark.empty() ? (block.bigEndian ? "MM" : "II") : block.byteOrderMark;
  out.insert(out.end(), mark.begin(), mark.end());
  u16(block.magic);
  u32(block.directory);
  u16(block.declaredEntries != 0 ? block.declaredEntries
                                 : static_cast<std::uint16_t>(block.entries.size()));
  for (const TiffEntry& entry : block.entries) {
    u16(entry.tag);
    u16(entry.type);
    u32(entry.count);
    // TIFF sets a SHORT at the start of its four-byte value field in both byte orders, with the
    // padding behind. Written through u32, a big-endian value would land in the last two bytes.
    u16(entry.value);
    u16(0);
  }
  u32(0);  // no next directory
  return out;
}

// The file with an APP1 segment holding `payload` after its first segment
// (libjpeg's JFIF APP0), where cameras put theirs.
Bytes WithApp1(const Bytes& jpeg, const Bytes& payload, int declaredLengthExtra = 0) {
  // A segment's length counts its own two bytes but not its marker. The 4 stands for the file's
  // two-byte start marker and APP0's own, so an APP0 of length 16 ends at offset 20.
  const std::size_t afterApp0 = 4 + (std::size_t{jpeg[4]} << 8 | jpeg[5]);
  // The extra makes the segment claim more than its payload, but only the low 16 bits are written:
  // 32 bytes of payload, 2 and 100000 make 100034, which goes out as 34498.
  const std::size_t length = payload.size() + 2 + static_cast<std::size_t>(declaredLengthExtra);
  Bytes segment = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                   static_cast<std::uint8_t>(length)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<long>(afterApp0));
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + static_cast<long>(afterApp0), jpeg.end());
  return out;
}

// The six bytes in front mark an APP1 segment as EXIF. Offsets in the TIFF block count from behind
// them, so its directory offset of 8 stays right.
Bytes Exif(const Bytes& tiff) {
  Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), tiff.begin(), tiff.end());
  return payload;
}

// The orientation entry comes second, behind a text entry with a lower tag, so a reader has to
// step over one entry of another type to reach it.
Bytes WithOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
  return WithApp1(jpeg,
                  Exif(Write({.bigEndian = bigEndian,
                              .entries = {{.tag = 0x010F, .type = 2, .count = 4},
                                          {.value = static_cast<std::uint16_t>(orientation)}}})));
}

struct ParseCase {
  std::string name;
  TiffBlock block;
  int expected;
};

class ExifParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ExifParse, GivesTheTagOnlyWhenTheBlockHoldsTogether) {
  EXPECT_EQ(ExifOrientation(Write(GetParam().block)), GetParam().expected);
}

// Each refused block carries 6, unless its value is what is tested, so an answer of 1 cannot be
// the stored value read by mistake. "MarkOfTheOtherOrder" makes the magic number 42 read as
// 0x2A00. The directory offset 0xFFFFFFFF catches a bounds check that adds in 32 bits, where
// adding 2 wraps round to 1.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ExifParse,
    testing::Values(
        ParseCase{"LittleEndian", {.entries = {{.value = 6}}}, 6},
        ParseCase{"BigEndian", {.bigEndian = true, .entries = {{.value = 8}}}, 8},
        ParseCase{"AfterOtherTags", {.entries = {{.tag = 0x010F, .type = 2}, {.value = 3}}}, 3},
        ParseCase{"NoOrientationTag", {.entries = {{.tag = 0x0110, .value = 6}}}, 1},
        ParseCase{"WrongByteOrderMark", {.byteOrderMark = "IM", .entries = {{.value = 6}}}, 1},
        ParseCase{"MarkOfTheOtherOrder", {.byteOrderMark = "MM", .entries = {{.value = 6}}}, 1},
        ParseCase{"WrongMagic", {.magic = 43, .entries = {{.value = 6}}}, 1},
        ParseCase{"DirectoryPastTheEnd", {.directory = 4000, .entries = {{.value = 6}}}, 1},
        ParseCase{"DirectoryAtTheVeryEnd", {.directory = 0xFFFFFFFF, .entries = {{.value = 6}}}, 1},
        ParseCase{"EntriesPastTheEnd", {.declaredEntries = 9, .entries = {{.value = 6}}}, 1},
        ParseCase{"ValueZero", {.entries = {{.value = 0}}}, 1},
        ParseCase{"ValueNine", {.entries = {{.value = 9}}}, 1},
        ParseCase{"WrongType", {.entries = {{.type = 4, .value = 6}}}, 1},
        ParseCase{"TwoValues", {.entries = {{.count = 2, .value = 6}}}, 1}),
    [](const auto& info) { return info.param.name; });

TEST(ExifParse, ShortOrEmptyBlocksGiveOne) {
  EXPECT_EQ(ExifOrientation({}), 1);
  const Bytes sound = Write({.entries = {{.value = 6}}});
  // The sound block has 26 bytes, so the sizes run from 0 to 21. From 22 on the entry is whole and
  // just the next directory's offset is cut, which is no reason to expect 1.
  for (std::size_t size = 0; size < sound.size() - 4; ++size) {
    EXPECT_EQ(ExifOrientation(std::span(sound.data(), size)), 1) << size << " bytes";
  }
}

TEST(JpegExif, IsFoundAmongTheSegmentsOrIgnored) {
  const Bytes jpeg = MakeJpeg({.name = "exif", .width = 17, .height = 9});
  const Bytes tiff = Write({.entries = {{.value = 6}}});
  // Other data travels in APP1 too, here the start of a namespace URL, so the marker alone must
  // not pass for EXIF.
  const Bytes xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 0};

  EXPECT_EQ(JpegOrientation(jpeg), 1);
  EXPECT_EQ(JpegOrientation(WithApp1(jpeg, Exif(tiff))), 6);
  EXPECT_EQ(JpegOrientation(WithApp1(jpeg, xmp)), 1);
  EXPECT_EQ(JpegOrientation(WithApp1(jpeg, tiff)), 1) << "no Exif header";
  EXPECT_EQ(JpegOrientation(WithApp1(jpeg, Exif(tiff), 100000)), 1) << "segment past the end";
  const Bytes withExif = WithApp1(jpeg, Exif(tiff));
  // If APP0 has 16 bytes, the new segment begins at 20, and the cut at 30 leaves 8 of the 34 bytes
  // its length declares.
  EXPECT_EQ(JpegOrientation(std::span(withExif.data(), 30)), 1) << "file cut inside the block";
}

// A colour and a greyscale photo at odd sizes; the grey one is a palette
// picture, as is the colour one on a display of 8 bits.
struct OrientationCase {
  std::string name;
  JpegFixture fixture;
  int displayDepth;
};

class JpegOrientationLoad : public testing::TestWithParam<OrientationCase> {};

// Walks the upright picture row by row and fetches the stored pixel for each place, so the bytes
// can be appended in order.
RgbImage Turned(const RgbImage& stored, int orientation) {
  const int w = stored.width;
  const int h = stored.height;
  // Orientations 5 to 8 lay the stored rows out as columns, so 39 x 41 comes out as 41 x 39.
  const bool swaps = orientation >= 5;
  RgbImage upright{swaps ? h : w, swaps ? w : h, {}};
  for (int v = 0; v < upright.height; ++v) {
    for (int u = 0; u < upright.width; ++u) {
      // The stored pixel shown at upright (u, v), from where the tag puts the
      // stored first row and first column.
      int x = u;
      int y = v;
      switch (orientation) {
        case 2:
          x = w - 1 - u;
          break;
        case 3:
          x = w - 1 - u;
          y = h - 1 - v;
          break;
        case 4:
          y = h - 1 - v;
          break;
        case 5:
          x = v;
          y = u;
          break;
        // A quarter turn clockwise: with 39 x 41 stored, the upright top left (0, 0) comes from
        // (0, 40), the stored bottom left.
        case 6:
          x = v;
          y = h - 1 - u;
          break;
        case 7:
          x = w - 1 - v;
          y = h - 1 - u;
          break;
        case 8:
          x = w - 1 - v;
          y = u;
          break;
        default:
          break;
      }
      const std::uint8_t* rgb = &stored.rgb[(std::size_t(y) * w + x) * 3];
      upright.rgb.insert(upright.rgb.end(), rgb, rgb + 3);
    }
  }
  return upright;
}

TEST_P(JpegOrientationLoad, EqualsDjpegTurnedAsTheTagSays) {
  const OrientationCase& params = GetParam();
  const Bytes plain = MakeJpeg(params.fixture);
  const bool grey = params.fixture.stored == JpegFixture::Stored::Grey;
  // One decode of the untagged file serves all sixteen tagged ones, since adding an APP1 segment
  // leaves the coded data as it is.
  const RgbImage stored = DecodeWithDjpeg(plain, DjpegOptionsFor(grey, params.displayDepth));

  for (int orientation = 1; orientation <= 8; ++orientation) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE("orientation " + std::to_string(orientation) +
                   (bigEndian ? " big-endian" : " little-endian"));
      const Bytes jpeg = WithOrientation(plain, orientation, bigEndian);

      EXPECT_EQ(
          Difference(RgbOf(DecodePicture(jpeg, params.displayDepth)), Turned(stored, orientation)),
          "");
      EXPECT_EQ(
          Difference(RgbOf(DecodePicture(jpeg, params.displayDepth, OrientationPolicy::KeepStored)),
                     stored),
          "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Photos, JpegOrientationLoad,
    testing::Values(
        OrientationCase{"Colour39x41", {.name = "colour", .width = 39, .height = 41}, 24},
        OrientationCase{"ColourOnPaletteDisplay", {.name = "palette", .width = 17, .height = 9}, 8},
        OrientationCase{"Grey",
                        {.name = "grey",
                         .width = 23,
                         .height = 17,
                         .stored = JpegFixture::Stored::Grey,
                         .lumaH = 1,
                         .lumaV = 1},
                        24}),
    [](const auto& info) { return info.param.name; });

// The turn holds a second picture of the same size, so a turned photo needs
// room for two.
TEST(JpegOrientationMemory, ATurnedPhotoNeedsRoomForTwoPictures) {
  const Bytes plain = MakeJpeg({.name = "budget", .width = 39, .height = 41});
  const std::size_t onePicture = 39 * 41 * 3;
  // One picture takes 4797 bytes and the budget is 7195: enough for the decode, but short of the
  // 9594 that two pictures need.
  const std::size_t budget = onePicture + onePicture / 2;

  EXPECT_EQ(
      DecodePicture(WithOrientation(plain, 1, false), 24, OrientationPolicy::TurnUpright, budget)
          .Width(),
      39);
  // EXPECT_THROW checks just the type, so the inner catch compares the message and throws the
  // error on. The size in it is the stored 39 x 41, not the turned 41 x 39.
  EXPECT_THROW(
      {
        try {
          DecodePicture(WithOrientation(plain, 6, false), 24, OrientationPolicy::TurnUpright,
                        budget);
        } catch (const Error& error) {
          EXPECT_STREQ(error.what(), "Not enough memory for a picture of 39 x 41 pixels");
          throw;
        }
      },
      Error);
}

}  // namespace
}  // namespace mosaiku
