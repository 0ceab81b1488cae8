#include <unistd.h>

#include <algorithm>
#include <limits>

#include "AvailableMemory.h"
#include "mosaiku/loading/MemoryLimits.h"

namespace mosaiku {
namespace {

std::size_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize)
                                   : std::size_t{1} << 32;
}

}  // namespace

// Linux counts reclaimable caches in MemAvailable, which is what a new
// allocation can really get; total physical memory would promise swap storms.
std::size_t SystemFreeMemory() {
  return std::min(SystemMemoryUnder("/").value_or(std::numeric_limits<std::size_t>::max()),
                  PhysicalMemory());
}

std::optional<std::size_t> RoomUnderOwnLimits() {
  return RoomUnderLimits("/", LimitsOfThisProcess());
}

}  // namespace mosaiku
