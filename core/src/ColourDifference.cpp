// The one file that calls LittleCMS in core: the light page's colour bound is
// whatever LittleCMS says CIEDE2000 is, so no colour maths lives here.
#include "ColourDifference.h"

#include <lcms2.h>

#include "mosaiku/core/Error.h"

namespace mosaiku {

struct SrgbToLab::Transform {
  cmsHTRANSFORM handle = nullptr;
  ~Transform() {
    if (handle) {
      cmsDeleteTransform(handle);
    }
  }
};

SrgbToLab::SrgbToLab() : transform_(std::make_unique<Transform>()) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);  // D50, as CIEDE2000 is usually taken
  if (srgb && lab) {
    // RGBA_8 reads a TColor in memory order (red, green, blue, unused byte) on
    // little-endian machines; the fourth byte is not copied.
    transform_->handle = cmsCreateTransform(srgb, TYPE_RGBA_8, lab, TYPE_Lab_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  }
  if (srgb) {
    cmsCloseProfile(srgb);
  }
  if (lab) {
    cmsCloseProfile(lab);
  }
  if (!transform_->handle) {
    throw Error("Cannot set up the sRGB to Lab conversion");
  }
}

SrgbToLab::~SrgbToLab() = default;

void SrgbToLab::Convert(const TColor* colours, LabColour* labs, std::size_t count) const {
  static_assert(sizeof(LabColour) == sizeof(cmsCIELab));
  cmsDoTransform(transform_->handle, colours, labs, static_cast<cmsUInt32Number>(count));
}

LabColour SrgbToLab::Convert(TColor colour) const {
  LabColour lab;
  Convert(&colour, &lab, 1);
  return lab;
}

double Ciede2000(const LabColour& first, const LabColour& second) {
  const cmsCIELab one{first.L, first.a, first.b};
  const cmsCIELab two{second.L, second.a, second.b};
  return cmsCIE2000DeltaE(&one, &two, 1.0, 1.0, 1.0);
}

}  // namespace mosaiku
