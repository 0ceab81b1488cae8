// Embedded colour profiles: tagged pictures come out in sRGB as a second,
// independent LittleCMS transform (doubles, no optimisation) turns the
// reference decoders' pixels into sRGB; untagged and sRGB pictures, greyscale
// ones and those with a profile of no use keep their stored values exactly.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "ColourProfile.h"
#include "Djpeg.h"
#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "ReferenceDecode.h"
#include "RgbImage.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::CodeHeif;
using testing_support::DecodeWithDjpeg;
using testing_support::DecodeWithDwebp;
using testing_support::DecodeWithHeifConvert;
using testing_support::DecodeWithPngtopam;
using testing_support::Difference;
using testing_support::DjpegOptionsFor;
using testing_support::JpegFixture;
using testing_support::kIccChunkBytes;
using testing_support::MakeGreyProfile;
using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::MakeRgbProfile;
using testing_support::MakeWebP;
using testing_support::RgbImage;
using testing_support::RgbOf;
using testing_support::RgbSpace;
using testing_support::WithIccProfile;
using testing_support::WithWebpIccProfile;
using Bytes = std::vector<std::uint8_t>;

// A display depth in bits above 8, so that DjpegOptionsFor asks for no palette.
constexpr int kTrueColour = 24;
// Our conversion is LittleCMS's optimised 8-bit one; the reference is exact
// up to its final rounding, so the two may differ by a level.
constexpr int kLevelTolerance = 1;

// LittleCMS handles are plain void pointers, so the profile and the transform each need a deleter
// of their own. unique_ptr does not call it on null, so a profile that failed to open needs no
// extra care.
struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

// Scales the samples to 0 to 1, transforms them as doubles and rounds once at the end, so that no
// 8-bit step in between adds an error. The profile comes from the caller, not from the file; one
// that cannot be used throws, so a broken reference never passes for a result.
RgbImage ReferenceInSrgb(const RgbImage& stored, const Bytes& profile) {
  const Profile source(
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  const Profile srgb(cmsCreate_sRGBProfile());
  // The intent maps the profile's white to sRGB's white, and the flag keeps LittleCMS from
  // replacing the calculation with a faster, less exact one.
  const std::unique_ptr<void, TransformDeleter> transform(
      source ? cmsCreateTransform(source.get(), TYPE_RGB_DBL, srgb.get(), TYPE_RGB_DBL,
                                  INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE)
             : nullptr);
  if (!transform) {
    throw std::runtime_error("the reference transform could not be made");
  }
  std::vector<double> values;
  for (const std::uint8_t sample : stored.rgb) {
    values.push_back(sample / 255.0);
  }
  // The size is counted in pixels of three values each. Both sides have the same layout, so the
  // buffer can be converted in place.
  cmsDoTransform(transform.get(), values.data(), values.data(),
                 static_cast<cmsUInt32Number>(values.size() / 3));
  RgbImage converted{stored.width, stored.height, {}};
  // A colour outside sRGB can come out below 0 or above 1; the clamp keeps the cast to a byte in
  // range. For example, 1.02 gives 255, and 0.5 gives 127.5, rounded to 128.
  for (const double value : values) {
    converted.rgb.push_back(
        static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)));
  }
  return converted;
}

enum class Format { Jpeg, Png, Webp, Heif };

RgbImage ReferenceDecode(Format format, const Bytes& file) {
  switch (format) {
    case Format::Jpeg:
      return DecodeWithDjpeg(file, DjpegOptionsFor(false, kTrueColour));
    case Format::Png:
      return DecodeWithPngtopam(file, {});
    case Format::Heif:
      return DecodeWithHeifConvert(file);
    case Format::Webp:
      break;
  }
  // WebP leaves the switch for this line, so that every path returns an image.
  return DecodeWithDwebp(file);
}

// Made at the first call and kept, so the cases that embed the profile and the reference that
// applies it share the same bytes.
const Bytes& DisplayP3() {
  static const Bytes profile = MakeRgbProfile(RgbSpace::DisplayP3);
  return profile;
}
const Bytes& AdobeRgb() {
  static const Bytes profile = MakeRgbProfile(RgbSpace::AdobeRgb);
  return profile;
}
// Curves stored as tables of 30,000 points: a profile of three APP2 chunks.
const Bytes& LargeAdobeRgb() {
  static const Bytes profile = MakeRgbProfile(RgbSpace::AdobeRgb, 30000);
  return profile;
}

// Neither side is a multiple of 8, so the last blocks to the right and at the bottom are only
// partly filled. The cases below call this once for the tagged file and again for the untagged
// one, so it must give the same picture each time.
Bytes Photo() {
  return MakeJpeg({.name = "photo", .width = 39, .height = 41});
}

// `profile` must be the one embedded in `file`: the reference transform uses it directly, and
// nothing checks that the two agree.
struct TaggedCase {
  std::string name;
  Format format;
  Bytes file;
  Bytes profile;
};

// GoogleTest finds this by argument lookup and prints the name of a failing case instead of the
// raw bytes of the struct.
void PrintTo(const TaggedCase& c, std::ostream* out) {
  *out << c.name;
}

class TaggedPicture : public testing::TestWithParam<TaggedCase> {};

TEST_P(TaggedPicture, ComesOutInSrgbAsAnIndependentTransformGivesIt) {
  const TaggedCase& c = GetParam();
  const RgbImage stored = ReferenceDecode(c.format, c.file);
  const RgbImage expected = ReferenceInSrgb(stored, c.profile);
  // Guards the test itself: the reference must differ from the stored pixels by more than 10
  // levels somewhere, or a loader that ignored the profile could pass within the tolerance.
  ASSERT_NE(Difference(expected, stored, 10), "") << "the profile moves colours far";

  // No policy is passed, so this also holds the loader to converting by default.
  const Picture picture = DecodePicture(c.file, kTrueColour);

  EXPECT_EQ(Difference(RgbOf(picture), expected, kLevelTolerance), "");
}

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores. The chunk order 3, 1, 2 makes the loader join the profile by chunk number rather
// than by position in the file.
INSTANTIATE_TEST_SUITE_P(
    Files, TaggedPicture,
    testing::Values(
        TaggedCase{"DisplayP3Jpeg", Format::Jpeg, WithIccProfile(Photo(), DisplayP3()),
                   DisplayP3()},
        TaggedCase{"AdobeRgbJpegInThreeChunksOutOfOrder", Format::Jpeg,
                   WithIccProfile(Photo(), LargeAdobeRgb(), kIccChunkBytes, {3, 1, 2}),
                   LargeAdobeRgb()},
        TaggedCase{"DisplayP3Png", Format::Png,
                   MakePng({.name = "p3", .colourType = 2, .iccProfile = DisplayP3()}).bytes,
                   DisplayP3()},
        TaggedCase{
            "AdobeRgbPaletteWithAlphaPng", Format::Png,
            MakePng(
                {.name = "adobe", .colourType = 3, .transparency = true, .iccProfile = AdobeRgb()})
                .bytes,
            AdobeRgb()},
        TaggedCase{"DisplayP3LosslessWebp", Format::Webp,
                   WithWebpIccProfile(MakeWebP({.name = "p3", .lossless = true}), DisplayP3()),
                   DisplayP3()},
        TaggedCase{"AdobeRgbWebpWithAlpha", Format::Webp,
                   WithWebpIccProfile(MakeWebP({.name = "adobe", .alpha = true}), AdobeRgb()),
                   AdobeRgb()},
        TaggedCase{"DisplayP3Heic", Format::Heif, CodeHeif({.iccProfile = DisplayP3()}),
                   DisplayP3()}),
    [](const auto& info) { return info.param.name; });

// Everything after the tag table overwritten: the header and the table parse,
// no tag does.
Bytes WithSpoiledTags(Bytes profile) {
  // The tag count is a big-endian 32-bit number right after the 128-byte header, and each table
  // entry takes 12 bytes. With bytes 0, 0, 0, 9 the count is 9 and the fill starts at 132 + 108 =
  // 240. The profile must be long enough to hold its whole table.
  const std::size_t tagCount = std::size_t{profile[128]} << 24 | std::size_t{profile[129]} << 16 |
                               std::size_t{profile[130]} << 8 | profile[131];
  std::fill(profile.begin() + static_cast<long>(132 + 12 * tagCount), profile.end(), 0x5A);
  return profile;
}

Bytes FirstHalf(const Bytes& bytes) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The defaults ask for conversion at true colour, so a case that names neither shows that its
// description alone leads to no change.
struct StoredCase {
  std::string name;
  Bytes file;
  Bytes untagged;  // the same pixels without the description
  ColourPolicy policy = ColourPolicy::ConvertToSrgb;
  int displayDepth = kTrueColour;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
  *out << c.name;
}

class StoredValues : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, AreKeptByteForByte) {
  const StoredCase& c = GetParam();
  // Both pictures go through the same loader at the same depth, so only the description can make
  // them differ, and no outside decoder or tolerance is needed.
  const Picture untagged = DecodePicture(c.untagged, c.displayDepth, {});

  const Picture picture =
      DecodePicture(c.file, c.displayDepth, {OrientationPolicy::TurnUpright, c.policy});

  // The pixels are compared as RGB, so a grey or palette picture that came out in another format
  // would show only here.
  ASSERT_EQ(picture.Format(), untagged.Format());
  EXPECT_EQ(Difference(RgbOf(picture), RgbOf(untagged)), "");
}

Bytes GreyJpeg() {
  return MakeJpeg({.name = "grey", .stored = JpegFixture::Stored::Grey, .lumaH = 1, .lumaV = 1});
}

// The name and the other fields match those of the tagged PNG cases, so that the two files differ
// in the colour description alone.
Bytes PlainPng(int colourType) {
  return MakePng({.name = "plain", .colourType = colourType}).bytes;
}

// The files fall into three groups: profiles that already mean sRGB, profiles that are broken or
// do not fit the picture, and settings that rule conversion out. The chunk list 1, 3 leaves out
// the second of three, so the profile cannot be joined; the picture must still load.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredValues,
    testing::Values(
        StoredCase{"SrgbJpeg", WithIccProfile(Photo(), MakeRgbProfile(RgbSpace::Srgb)), Photo()},
        // sRGB as the smallest profiles store it, its curves as short tables:
        // a level off LittleCMS's own sRGB here and there.
        StoredCase{"TabulatedSrgbJpeg", WithIccProfile(Photo(), MakeRgbProfile(RgbSpace::Srgb, 26)),
                   Photo()},
        StoredCase{"DisplayP3JpegWithProfilesIgnored", WithIccProfile(Photo(), DisplayP3()),
                   Photo(), ColourPolicy::KeepStored},
        StoredCase{"JpegWithAGreyProfile", WithIccProfile(Photo(), MakeGreyProfile()), Photo()},
        StoredCase{"JpegWithSpoiledTags", WithIccProfile(Photo(), WithSpoiledTags(DisplayP3())),
                   Photo()},
        StoredCase{"JpegWithACutProfile", WithIccProfile(Photo(), FirstHalf(DisplayP3())), Photo()},
        StoredCase{"JpegWithTextForAProfile", WithIccProfile(Photo(), Text("not a profile")),
                   Photo()},
        StoredCase{"JpegWithAChunkMissing",
                   WithIccProfile(Photo(), LargeAdobeRgb(), kIccChunkBytes, {1, 3}), Photo()},
        StoredCase{"GreyJpegWithAnRgbProfile", WithIccProfile(GreyJpeg(), DisplayP3()), GreyJpeg()},
        StoredCase{"PaletteDisplayKeepsItsQuantisedColours", WithIccProfile(Photo(), DisplayP3()),
                   Photo(), ColourPolicy::ConvertToSrgb, 8},
        StoredCase{"PngWithAnSrgbChunk",
                   MakePng({.name = "plain", .colourType = 2, .srgbChunk = true}).bytes,
                   PlainPng(2)},
        StoredCase{"TabulatedSrgbPng",
                   MakePng({.name = "plain",
                            .colourType = 2,
                            .iccProfile = MakeRgbProfile(RgbSpace::Srgb, 26)})
                       .bytes,
                   PlainPng(2)},
        StoredCase{
            "GreyPngWithAGreyProfile",
            MakePng({.name = "plain", .colourType = 0, .iccProfile = MakeGreyProfile()}).bytes,
            PlainPng(0)},
        StoredCase{"SrgbWebp",
                   WithWebpIccProfile(MakeWebP({.name = "webp"}), MakeRgbProfile(RgbSpace::Srgb)),
                   MakeWebP({.name = "webp"})}),
    [](const auto& info) { return info.param.name; });

// The HEIF colour descriptions, by their code points. The expected colours
// are worked out from the published primaries and curves (linear light through
// XYZ, sRGB's curve on the way out), independently of LittleCMS.
struct NclxCase {
  std::string name;
  NclxColour nclx;
  std::array<std::uint8_t, 3> expected;  // for stored (200, 100, 50); {} when kept as it is
};

void PrintTo(const NclxCase& c, std::ostream* out) {
  *out << c.name;
}

class NclxDescription : public testing::TestWithParam<NclxCase> {};

// Tests the conversion directly on one pixel, without a HEIF file or a decoder.
TEST_P(NclxDescription, ConvertsAsItsCodePointsSay) {
  const NclxCase& c = GetParam();
  ColourDescription description;
  description.nclx = c.nclx;
  const std::unique_ptr<SrgbConversion> conversion = SrgbConversion::For(description);
  // Three zeros stand for no conversion, so a case cannot expect black. A null conversion tells
  // the caller to leave the pixels as they are.
  if (c.expected == std::array<std::uint8_t, 3>{}) {
    EXPECT_EQ(conversion, nullptr);
    return;
  }
  ASSERT_NE(conversion, nullptr);
  std::array<std::uint8_t, 3> pixel = {200, 100, 50};

  // Source and target are the same pixel, so the conversion must also work in place.
  conversion->ConvertRow(pixel.data(), pixel.data(), 1);

  for (std::size_t channel = 0; channel < 3; ++channel) {
    EXPECT_NEAR(pixel[channel], c.expected[channel], kLevelTolerance) << channel;
  }
}

NclxColour Nclx(std::uint16_t primaries, std::uint16_t transfer) {
  return {.colourPrimaries = primaries, .transferCharacteristics = transfer};
}

// In the linear case the primaries are already sRGB's, so only the curve acts: 200 / 255 is 0.784,
// which sRGB's curve lifts to 0.898, or 229. Code points that are unspecified or unknown count as
// sRGB and give no conversion.
INSTANTIATE_TEST_SUITE_P(
    CodePoints, NclxDescription,
    testing::Values(NclxCase{"DisplayP3", Nclx(12, 13), {215, 93, 31}},
                    NclxCase{"Bt2020", Nclx(9, 13), {241, 76, 29}},
                    NclxCase{"Bt2020WithTheBt709Curve", Nclx(9, 14), {246, 94, 50}},
                    NclxCase{"SrgbPrimariesBt709Curve", Nclx(1, 1), {206, 114, 66}},
                    NclxCase{"SrgbPrimariesLinear", Nclx(1, 8), {229, 168, 122}},
                    NclxCase{"Srgb", Nclx(1, 13), {}}, NclxCase{"Unspecified", Nclx(2, 2), {}},
                    NclxCase{"UnknownCodePointsAreSrgb", Nclx(5, 16), {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mosaiku
