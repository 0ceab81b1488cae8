/*
 * Checks that a colour's red, green and blue come out as decimal text, with red in the lowest byte
 * and the top byte ignored. A table of cases drives the parameterized test, and a separate test
 * ties MakeColor's argument order to the same layout.
 */
#include <gtest/gtest.h>

#include "mosaiku/core/Color.h"

namespace mosaiku {
namespace {

struct ComponentCase {
  const char* name;
  TColor color;
  const char* red;
  const char* green;
  const char* blue;

  // GoogleTest prints a failing parameter through this operator, so the report shows the case's
  // name.
  friend std::ostream& operator<<(std::ostream& out, const ComponentCase& c) {
    return out << c.name;
  }
};

class ComponentTextTest : public testing::TestWithParam<ComponentCase> {};

TEST_P(ComponentTextTest, GivesDecimalTextOfEachComponent) {
  const ComponentCase& c = GetParam();
  EXPECT_EQ(RedToStr(c.color), c.red);
  EXPECT_EQ(GreenToStr(c.color), c.green);
  EXPECT_EQ(BlueToStr(c.color), c.blue);
}

// 0x563412 gives red 0x12 = 18, green 0x34 = 52 and blue 0x56 = 86.
INSTANTIATE_TEST_SUITE_P(Colors, ComponentTextTest,
                         testing::Values(ComponentCase{"Mixed", 0x563412, "18", "52", "86"},
                                         ComponentCase{"Black", 0, "0", "0", "0"},
                                         ComponentCase{"Invalid", CLR_INVALID, "255", "255", "255"},
                                         ComponentCase{"HighByteIgnored", 0xAB000102, "2", "1",
                                                       "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComponentTextTest, RedIsTheLowByte) {
  const TColor color = MakeColor(0x56, 0x34, 0x12);
  EXPECT_EQ(color, 0x123456u);
  EXPECT_EQ(RedToStr(color), "86");
  EXPECT_EQ(GreenToStr(color), "52");
  EXPECT_EQ(BlueToStr(color), "18");
}

}  // namespace
}  // namespace mosaiku
