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

// Linux counts reclaimable caches in MemAvailable, which is what a new
// allocation can really get; total physical memory would promise swap storms.
std::size_t DecodeMemoryBudget() {
  const std::size_t system =
      (std::min)(SystemMemoryUnder("/").value_or((std::numeric_limits<std::size_t>::max)()),
                 PhysicalMemory()) /
      2;
  const std::optional<std::size_t> own = RoomUnderLimits("/", LimitsOfThisProcess());
  return own ? (std::min)(system, *own - *own / 8) : system;
}

}  // namespace mosaiku
