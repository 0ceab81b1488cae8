#include <gtest/gtest.h>

#include <random>

#include "ColourCloseness.h"

namespace mosaiku {
namespace {

// The answer must be LittleCMS's own, whichever way it is reached: pairs of
// near colours across the whole cube, where the shortcut answers most of
// them, and far pairs, where LittleCMS must be asked. A shortcut that says
// "within" once too often breaks the light page's promise.
TEST(ColourCloseness, AnswersAsLittleCmsDoes) {
  const SrgbToLab toLab;
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> channel(0, 255);
  std::uniform_int_distribution<int> step(-9, 9);
  const auto near = [&](int value) { return std::clamp(value + step(random), 0, 255); };
  for (const double tolerance : {0.5, 1.0, 2.3, 5.0, 10.0}) {
    ColourCloseness closeness(tolerance);
    int within = 0;
    for (int pair = 0; pair < 40'000; ++pair) {
      const int red = channel(random), green = channel(random), blue = channel(random);
      const TColor first = MakeColor(red, green, blue);
      const TColor second = pair % 4 == 0
                                ? MakeColor(channel(random), channel(random), channel(random))
                                : MakeColor(near(red), near(green), near(blue));
      const bool expected = Ciede2000(toLab.Convert(first), toLab.Convert(second)) <= tolerance;
      ASSERT_EQ(closeness.Within(first, second), expected)
          << std::hex << first << " " << second << " at " << tolerance;
      within += expected ? 1 : 0;
    }
    EXPECT_GT(within, 500) << "too few close pairs to show anything at " << tolerance;
  }
}

}  // namespace
}  // namespace mosaiku
