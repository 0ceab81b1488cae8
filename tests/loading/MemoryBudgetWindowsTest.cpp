// On Windows the decode budget keeps under the memory limit of the process's
// job object, as it keeps under a cgroup's or an rlimit's on Linux.
#include <gtest/gtest.h>
#include <windows.h>

#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

constexpr std::size_t kProcessLimit = std::size_t{512} << 20;

// A job that limits each of its processes to kProcessLimit of committed memory.
HANDLE MakeLimitingJob() {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  limits.ProcessMemoryLimit = kProcessLimit;
  if (job != nullptr &&
      !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// Whether the system answers a job's limits back (wine 8 answers none).
bool ReportsJobLimits(HANDLE job) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  return QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits,
                                   nullptr) &&
         limits.ProcessMemoryLimit == kProcessLimit;
}

// The death test's child puts itself in the job and exits 0 when the budget
// keeps within seven eighths of the limit.
[[noreturn]] void ExitWithBudgetInJob(HANDLE job) {
  if (!AssignProcessToJobObject(job, GetCurrentProcess())) {
    ExitProcess(2);
  }
  ExitProcess(DecodeMemoryBudget() <= kProcessLimit / 8 * 7 ? 0 : 1);
}

TEST(MemoryBudgetOnWindows, KeepsUnderTheJobsProcessLimit) {
  const HANDLE job = MakeLimitingJob();
  ASSERT_NE(job, nullptr);
  if (!ReportsJobLimits(job)) {
    CloseHandle(job);
    GTEST_SKIP() << "this system does not report a job's limits (wine)";
  }
  EXPECT_EXIT(ExitWithBudgetInJob(job), testing::ExitedWithCode(0), "");
  CloseHandle(job);
}

TEST(MemoryBudgetOnWindows, IsHalfTheFreeMemoryOutsideAJob) {
  BOOL inJob = FALSE;
  if (IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob) {
    GTEST_SKIP() << "the tests run in a job, whose limits may be lower";
  }
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  // Free memory moves while the test runs; a tenth either way is plenty.
  const double half = static_cast<double>(status.ullAvailPhys) / 2;
  EXPECT_NEAR(static_cast<double>(DecodeMemoryBudget()), half, half / 10);
}

}  // namespace
}  // namespace mosaiku
