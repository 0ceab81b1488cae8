#pragma once

#include <cstdint>
#include <vector>

#include "ColourDifference.h"
#include "mosaiku/core/Color.h"

namespace mosaiku {

// Whether a colour lies within a CIEDE2000 tolerance of another, as LittleCMS
// computes the difference. Merging a band asks this millions of times, mostly
// of colours close to each other: a bound that needs no trigonometry answers
// those, and LittleCMS is asked only near and beyond the tolerance.
class ColourCloseness {
 public:
  explicit ColourCloseness(double tolerance);

  bool Within(TColor first, TColor second);

 private:
  struct CachedLab {
    TColor colour;
    LabColour lab;
  };
  struct CachedAnswer {
    std::uint64_t pair;
    bool within;
  };

  const LabColour& Lab(TColor colour);
  bool SurelyWithin(const LabColour& first, const LabColour& second) const;

  const double tolerance_;
  const double boundLimit_;
  SrgbToLab toLab_;
  std::vector<CachedLab> labs_;
  std::vector<CachedAnswer> answers_;
};

}  // namespace mosaiku
