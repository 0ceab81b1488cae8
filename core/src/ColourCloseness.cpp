#include "ColourCloseness.h"

namespace mosaiku {
namespace {

constexpr std::size_t kCacheSlots = std::size_t{1} << 16;
// Never a colour: the top byte of a cached colour is always clear.
constexpr TColor kNoColour = 0xFF000000;

std::size_t SlotOf(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 48);
}

}  // namespace

// Why the bound holds, for kL = kC = kH = 1: CIEDE2000 squared is
//   (dL/SL)^2 + (dC'/SC)^2 + (dH'/SH)^2 + RT (dC'/SC)(dH'/SH)
// with SL, SC, SH >= 1 (T in SH is at least 1 - 0.93 > 0) and |RT| <= 2, so it
// is at most dL^2 + 2 (dC'^2 + dH'^2). dC'^2 + dH'^2 is the squared distance
// of the two colours in the (a', b') plane, where a' = (1 + G) a with one G
// for both colours and 0 <= G <= 0.5. Altogether CIEDE2000^2 is at most
// dL^2 + 4.5 da^2 + 2 db^2. The limit keeps a margin far above rounding.
ColourCloseness::ColourCloseness(double tolerance)
    : tolerance_(tolerance),
      boundLimit_(tolerance * tolerance * (1 - 1e-6)),
      labs_(kCacheSlots, {kNoColour, {}}),
      answers_(kCacheSlots, {~std::uint64_t{0}, false}) {}

bool ColourCloseness::Within(TColor first, TColor second) {
  if (first == second) {
    return true;
  }
  const std::uint64_t pair = (std::uint64_t{first} << 24) | second;
  CachedAnswer& cached = answers_[SlotOf(pair)];
  if (cached.pair != pair) {
    const LabColour firstLab = Lab(first);
    const LabColour& secondLab = Lab(second);
    cached.pair = pair;
    cached.within =
        SurelyWithin(firstLab, secondLab) || Ciede2000(firstLab, secondLab) <= tolerance_;
  }
  return cached.within;
}

const LabColour& ColourCloseness::Lab(TColor colour) {
  CachedLab& cached = labs_[SlotOf(colour)];
  if (cached.colour != colour) {
    cached.colour = colour;
    cached.lab = toLab_.Convert(colour);
  }
  return cached.lab;
}

bool ColourCloseness::SurelyWithin(const LabColour& first, const LabColour& second) const {
  const double dL = first.L - second.L;
  const double da = first.a - second.a;
  const double db = first.b - second.b;
  return dL * dL + 4.5 * da * da + 2 * db * db <= boundLimit_;
}

}  // namespace mosaiku
