#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>

#include "AvailableMemory.h"

namespace mosaiku {
namespace {

std::optional<std::size_t> Least(std::optional<std::size_t> a, std::optional<std::size_t> b) {
  if (a && b) {
    return (std::min)(*a, *b);
  }
  return a ? a : b;
}

std::size_t LimitLess(std::size_t limit, std::size_t used) {
  return limit - (std::min)(limit, used);
}

// JOBOBJECT_MEMORY_USAGE_INFORMATION and its class (Windows 8 and later), which
// MinGW's headers do not declare.
struct JobMemoryUsage {
  ULONG64 JobMemory;
  ULONG64 PeakJobMemoryUsed;
};
constexpr auto kJobMemoryUsageInformation = static_cast<JOBOBJECTINFOCLASS>(28);

// What the job object's limit on all its processes together leaves.
std::optional<std::size_t> JobRoom(std::size_t jobLimit) {
  JobMemoryUsage usage{};
  if (!QueryInformationJobObject(nullptr, kJobMemoryUsageInformation, &usage, sizeof usage,
                                 nullptr)) {
    return jobLimit;
  }
  return LimitLess(jobLimit, static_cast<std::size_t>(usage.JobMemory));
}

}  // namespace

// The physical memory free now (standby pages counted), as the system reports it.
std::size_t SystemFreeMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? static_cast<std::size_t>(status.ullAvailPhys)
                                       : std::size_t{1} << 32;
}

// A job object can hold each of its processes, and all of them together, to a
// committed size; past it an allocation fails whatever the machine has free.
std::optional<std::size_t> RoomUnderOwnLimits() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof limits,
                                 nullptr)) {
    return std::nullopt;  // not in a job
  }
  std::optional<std::size_t> room;
  const DWORD flags = limits.BasicLimitInformation.LimitFlags;
  if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const std::size_t committed =
        GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)
            ? counters.PrivateUsage
            : 0;
    room = LimitLess(limits.ProcessMemoryLimit, committed);
  }
  if (flags & JOB_OBJECT_LIMIT_JOB_MEMORY) {
    room = Least(room, JobRoom(limits.JobMemoryLimit));
  }
  return room;
}

}  // namespace mosaiku
