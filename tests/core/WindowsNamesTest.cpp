/*
 * Checks which file names are reported as impossible on Windows, and in what words. Each table row
 * gives a file name and the expected sentence, or null where the name is acceptable, and one
 * parameterized body compares it with the optional text returned. The rows come in near pairs, so
 * that a rule made too wide fails as surely as one made too narrow.
 */
#include <gtest/gtest.h>

#include "mosaiku/core/WindowsNames.h"

namespace mosaiku {
namespace {

struct NameCase {
  const char* name;
  const char* fileName;
  const char* problem;  // null: Windows keeps the name

  friend std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }
};

class WindowsNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, SaysWhatWindowsDoesNotAllow) {
  const std::optional<std::string> problem = WindowsNameProblem(GetParam().fileName);
  // A null expectation needs its own branch, because comparing a string with a null character
  // pointer is undefined.
  if (GetParam().problem == nullptr) {
    EXPECT_EQ(problem, std::nullopt);
  } else {
    EXPECT_EQ(problem, GetParam().problem);
  }
}

constexpr const char* kDotOrSpace = "Windows does not allow a name that ends in a dot or a space";

// The device is what stands before the first dot, without trailing blanks and in capitals:
// "aux.png.jpg" is reported as AUX, "PRN  .html" as PRN. Ports count from 1 to 9, so COM0 and
// LPT10 pass. A lone "." passes although it ends in a dot.
INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNameTest,
    testing::Values(
        NameCase{"DeviceWithAnExtension", "CON.jpg",
                 "The name CON is reserved by Windows for a device"},
        NameCase{"DeviceInAnyCaseWithTwoExtensions", "aux.png.jpg",
                 "The name AUX is reserved by Windows for a device"},
        NameCase{"DeviceAlone", "nul", "The name NUL is reserved by Windows for a device"},
        NameCase{"DeviceWithBlanksBeforeTheDot", "PRN  .html",
                 "The name PRN is reserved by Windows for a device"},
        NameCase{"NumberedPort", "Com7.html", "The name COM7 is reserved by Windows for a device"},
        NameCase{"PortWithASuperscriptDigit", "lpt\u00b2.jpg",
                 "The name LPT\u00b2 is reserved by Windows for a device"},
        NameCase{"Console", "conout$.png", "The name CONOUT$ is reserved by Windows for a device"},
        NameCase{"TrailingDot", "a.jpg.", kDotOrSpace},
        NameCase{"TrailingBlank", "a.jpg ", kDotOrSpace},
        NameCase{"DeviceNameInsideAName", "CONTOUR.jpg", nullptr},
        NameCase{"PortZero", "COM0.jpg", nullptr}, NameCase{"PortTen", "LPT10.jpg", nullptr},
        NameCase{"DeviceAfterTheFirstDot", "photo.con.jpg", nullptr},
        NameCase{"Ordinary", "照片 ü.jpg", nullptr}, NameCase{"CurrentFolder", ".", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosaiku
