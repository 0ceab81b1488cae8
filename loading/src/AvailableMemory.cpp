#include <algorithm>
#include <limits>
#include <optional>

#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/MemoryLimits.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace mosaiku {
namespace {

std::size_t PhysicalMemory() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? static_cast<std::size_t>(status.ullAvailPhys)
                                       : std::size_t{1} << 32;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize)
                                   : std::size_t{1} << 32;
#endif
}

}  // namespace

std::size_t AvailableMemory() {
  // Linux counts reclaimable caches in MemAvailable, which is what a new
  // allocation can really get; total physical memory would promise swap storms.
  // A container's or a scope's memory limit, and ulimit's, end the process
  // (the kernel's OOM killer) or fail its allocations long before the
  // machine's memory runs out, so they bound it too.
  const std::optional<std::size_t> free = FreeMemoryUnder("/", LimitsOfThisProcess());
  // In parentheses: windows.h may define min and max as macros.
  return (std::min)(free.value_or((std::numeric_limits<std::size_t>::max)()), PhysicalMemory());
}

}  // namespace mosaiku
