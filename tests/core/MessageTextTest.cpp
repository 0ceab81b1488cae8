/*
 * Pins down the wording of error messages: how a closing full stop is added, how trailing stops
 * and blanks are cut off, and which words an exception yields. The full stop is tested from a
 * table, each row run through one parameterized body, while the other two helpers have plain
 * tests. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "mosaiku/core/Error.h"
#include "mosaiku/core/MessageText.h"

namespace mosaiku {
namespace {

struct StopCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  const char* message;
  const char* shown;

  friend std::ostream& operator<<(std::ostream& out, const StopCase& c) { return out << c.name; }
};

class FullStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(FullStopTest, AddsAStopOnlyAfterCharactersAboveTheStop) {
  // The last byte decides: "/" (0x2F) lies just above "." (0x2E) and gets a stop, "-" (0x2D) does
  // not. 载 ends in the byte 0xBD, which a signed comparison would take for a negative number and
  // leave without one.
  EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(LastCharacters, FullStopTest,
                         testing::Values(StopCase{"Letter", "JPEG error", "JPEG error."},
                                         StopCase{"Digit", "JPEG error #53", "JPEG error #53."},
                                         StopCase{"ChineseCharacter", "无法加载", "无法加载."},
                                         StopCase{"FullStop", "Done.", "Done."},
                                         StopCase{"Space", "Trailing ", "Trailing "},
                                         StopCase{"Comma", "a,", "a,"},
                                         StopCase{"Hyphen", "a-", "a-"},
                                         StopCase{"ClosingParenthesis", "(a)", "(a)"},
                                         StopCase{"Quote", "file \"x\"", "file \"x\""},
                                         StopCase{"ExclamationMark", "Stop!", "Stop!"},
                                         StopCase{"Slash", "a/", "a/."}, StopCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrimTest, DropsTrailingStopsAndBlanksOnly) {
  EXPECT_EQ(TrimTrailingStopsAndBlanks("Access is denied. \r\n"), "Access is denied");
  EXPECT_EQ(TrimTrailingStopsAndBlanks("No such file or directory"), "No such file or directory");
  EXPECT_EQ(TrimTrailingStopsAndBlanks("v1.0 ok"), "v1.0 ok");
  // Nothing but stops and blanks: the cut must end at the start of the text.
  EXPECT_EQ(TrimTrailingStopsAndBlanks(" . "), "");
}

// Memory refused without a size has one wording; every other error its own.
TEST(MessageOfTest, NamesRefusedMemoryInOneWording) {
  EXPECT_EQ(MessageOf(std::bad_alloc()), "Not enough memory");
  // This type derives from std::bad_alloc, so it shares the wording; std::length_error below does
  // not and keeps its own text.
  EXPECT_EQ(MessageOf(std::bad_array_new_length()), "Not enough memory");
  EXPECT_EQ(MessageOf(Error("JPEG error #53")), "JPEG error #53");
  EXPECT_EQ(MessageOf(std::length_error("vector")), "vector");
}

}  // namespace
}  // namespace mosaiku
