#pragma once

#include <cstddef>
#include <memory>

#include "mosaiku/core/Color.h"

namespace mosaiku {

// A colour in CIELAB (D50), as LittleCMS gives it.
struct LabColour {
  double L = 0;
  double a = 0;
  double b = 0;
};

// sRGB colours to CIELAB through LittleCMS. One per thread: a transform keeps a cache.
class SrgbToLab {
 public:
  SrgbToLab();
  ~SrgbToLab();
  SrgbToLab(const SrgbToLab&) = delete;
  SrgbToLab& operator=(const SrgbToLab&) = delete;

  // `colours` are TColor values (red in the low byte; the top byte is ignored).
  void Convert(const TColor* colours, LabColour* labs, std::size_t count) const;
  LabColour Convert(TColor colour) const;

 private:
  struct Transform;
  std::unique_ptr<Transform> transform_;
};

// The CIEDE2000 difference of two colours (kL = kC = kH = 1), from LittleCMS.
double Ciede2000(const LabColour& first, const LabColour& second);

}  // namespace mosaiku
