#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramRun.h"

namespace mosaiku::testing_support {

// Root passes every permission check, so where the suite runs as root a test
// about permissions runs again in a child process as the unprivileged user.
// Fails unless that run passed this very test.
inline void RunThisTestUnprivileged() {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  // The child runs this one test: in the shard this program runs as, it
  // might fall into another shard and not run at all.
  ::unsetenv("GTEST_TOTAL_SHARDS");
  ::unsetenv("GTEST_SHARD_INDEX");
  const ProgramRun run = RunThisProgramUnprivileged(
      {std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
}

}  // namespace mosaiku::testing_support
