/*
 * Checks the exact bytes a progress line sends to its stream: when it redraws, when it holds back
 * and how it erases itself on destruction.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "mosaiku/cli/ProgressLine.h"

namespace mosaiku::cli {
namespace {

using std::chrono::milliseconds;

TEST(ProgressLine, RedrawsOnlyNewPercentagesAndWipesItselfAtTheEnd) {
  std::ostringstream terminal;
  {
    ProgressLine line(terminal, "writing", milliseconds(0));
    line.Update(1, 4);
    line.Update(1, 4);
    line.Update(2, 4);
    line.Update(4, 4);
  }
  // The repeated 1 of 4 draws nothing; the wipe is 12 blanks, the length of "writing 100%".
  EXPECT_EQ(terminal.str(), "\rwriting 25%\rwriting 50%\rwriting 100%\r            \r");
}

TEST(ProgressLine, DrawsAtMostOncePerInterval) {
  std::ostringstream terminal;
  // With an interval of one hour only the first update is drawn.
  ProgressLine line(terminal, "writing", milliseconds(3'600'000));
  for (int done = 1; done <= 100; ++done) {
    line.Update(done, 100);
  }
  EXPECT_EQ(terminal.str(), "\rwriting 1%");
}

TEST(ProgressLine, NeverDrawnLeavesNoTrace) {
  std::ostringstream terminal;
  { ProgressLine line(terminal, "writing"); }
  EXPECT_EQ(terminal.str(), "");
}

}  // namespace
}  // namespace mosaiku::cli
