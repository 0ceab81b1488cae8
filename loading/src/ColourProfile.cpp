// The one place that calls LittleCMS. Its objects are held by small owners
// that free them on every way out; LittleCMS reports failure by returning
// null, never by a jump, so nothing special guards the calls.
#include "ColourProfile.h"

#include <lcms2.h>

#include <cstdlib>
#include <vector>

namespace mosaiku {
namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

struct ToneCurveFreer {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using ToneCurve = std::unique_ptr<cmsToneCurve, ToneCurveFreer>;

// sRGB profiles in the wild differ from LittleCMS's own sRGB by the rounding
// of their colorants and curves, which moves a colour by a level or two; a
// profile of any other colour space moves saturated colours by dozens.
constexpr int kSrgbTolerance = 2;

// An ICC profile that can describe the stored values: it parses, speaks RGB,
// and is of a class that converts device values (not a device link, an
// abstract or a named-colour profile).
Profile UsableIccProfile(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) {
    return nullptr;
  }
  Profile profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) {
    return nullptr;
  }
  switch (cmsGetDeviceClass(profile.get())) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigColorSpaceClass:
      return profile;
    default:
      return nullptr;
  }
}

// The primaries of the nclx code points that photos use; anything else is
// taken as sRGB's, as an untagged file is.
cmsCIExyYTRIPLE PrimariesOf(std::uint16_t colourPrimaries) {
  switch (colourPrimaries) {
    case 12:  // Display P3
      return {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    case 9:  // BT.2020
      return {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
    default:  // 1: BT.709, sRGB's own
      return {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}};
  }
}

// From stored value to linear light, as LittleCMS's type 4 parametric curve:
// Y = (aX + b)^g for X >= d, Y = cX below.
ToneCurve TransferCurveOf(std::uint16_t transferCharacteristics) {
  switch (transferCharacteristics) {
    case 8: {  // linear
      const cmsFloat64Number gamma[] = {1.0};
      return ToneCurve(cmsBuildParametricToneCurve(nullptr, 1, gamma));
    }
    case 1:
    case 6:
    case 14:
    case 15: {  // BT.709 and its kin, inverted: V = 1.099 L^0.45 - 0.099, V = 4.5 L near black
      const cmsFloat64Number bt709[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      return ToneCurve(cmsBuildParametricToneCurve(nullptr, 4, bt709));
    }
    default: {  // 13: sRGB
      const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      return ToneCurve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    }
  }
}

// A matrix profile built from the code points, white D65 as all three use.
Profile NclxProfile(const NclxColour& nclx) {
  const cmsCIExyY d65{0.3127, 0.3290, 1};
  const cmsCIExyYTRIPLE primaries = PrimariesOf(nclx.colourPrimaries);
  const ToneCurve curve = TransferCurveOf(nclx.transferCharacteristics);
  if (!curve) {
    return nullptr;
  }
  cmsToneCurve* const curves[3] = {curve.get(), curve.get(), curve.get()};
  return Profile(cmsCreateRGBProfile(&d65, &primaries, curves));
}

// The profile the stored values are in: the embedded ICC profile where it is
// usable, else the nclx description; none for a file that says nothing usable.
Profile SourceProfile(const ColourDescription& colour) {
  if (Profile icc = UsableIccProfile(colour.iccProfile)) {
    return icc;
  }
  if (colour.nclx) {
    return NclxProfile(*colour.nclx);
  }
  return nullptr;
}

// Colours where a transform's departures from sRGB show: every level of each
// primary and of grey, and a grid through the whole cube.
std::vector<std::uint8_t> ProbeColours() {
  std::vector<std::uint8_t> colours;
  for (int level = 0; level < 256; ++level) {
    const auto v = static_cast<std::uint8_t>(level);
    colours.insert(colours.end(), {v, 0, 0, 0, v, 0, 0, 0, v, v, v, v});
  }
  constexpr int kGridStep = 15;
  for (int red = 0; red < 256; red += kGridStep) {
    for (int green = 0; green < 256; green += kGridStep) {
      for (int blue = 0; blue < 256; blue += kGridStep) {
        colours.insert(colours.end(),
                       {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                        static_cast<std::uint8_t>(blue)});
      }
    }
  }
  return colours;
}

// Whether a transform is sRGB to sRGB in all but rounding. Comparing what it
// does, rather than a profile's name or bytes, catches every variant of the
// sRGB profile that cameras, phones and editors embed.
bool KeepsColoursAsTheyAre(void* transform) {
  static const std::vector<std::uint8_t> probes = ProbeColours();
  std::vector<std::uint8_t> converted(probes.size());
  cmsDoTransform(transform, probes.data(), converted.data(),
                 static_cast<cmsUInt32Number>(probes.size() / 3));
  for (std::size_t at = 0; at < probes.size(); ++at) {
    if (std::abs(probes[at] - converted[at]) > kSrgbTolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<SrgbConversion> SrgbConversion::For(const ColourDescription& colour) {
  const Profile source = SourceProfile(colour);
  if (!source) {
    return nullptr;
  }
  const Profile srgb(cmsCreate_sRGBProfile());
  if (!srgb) {
    return nullptr;
  }
  Transform transform(cmsCreateTransform(source.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8,
                                         INTENT_RELATIVE_COLORIMETRIC, 0));
  if (!transform || KeepsColoursAsTheyAre(transform.get())) {
    return nullptr;
  }
  return std::unique_ptr<SrgbConversion>(new SrgbConversion(transform.release()));
}

SrgbConversion::~SrgbConversion() {
  cmsDeleteTransform(transform_);
}

void SrgbConversion::ConvertRow(const std::uint8_t* from, std::uint8_t* to, int width) const {
  // Same-sized pixels in and out, so LittleCMS may write over what it reads.
  cmsDoTransform(transform_, from, to, static_cast<cmsUInt32Number>(width));
}

void ConvertToSrgb(Picture& picture, const ColourDescription& colour) {
  if (picture.Format() != Picture::PixelFormat::Rgb24) {
    return;
  }
  const std::unique_ptr<SrgbConversion> conversion = SrgbConversion::For(colour);
  if (!conversion) {
    return;
  }
  for (int y = 0; y < picture.Height(); ++y) {
    conversion->ConvertRow(picture.Row(y), picture.Row(y), picture.Width());
  }
}

}  // namespace mosaiku
