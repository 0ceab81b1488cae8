#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "AvailableMemory.h"
#include "mosaiku/loading/MemoryLimits.h"

namespace mosaiku {
namespace {

std::size_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // Unknown: 4 GiB, or all a 32-bit size_t holds.
  constexpr std::size_t kUnknown = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::uint64_t{1} << 32, std::numeric_limits<std::size_t>::max()));
  return pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : kUnknown;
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
