#include <fstream>
#include <string>

#include "mosaiku/loading/JpegLoader.h"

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
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::size_t kibibytes = 0;
  std::string unit;
  while (meminfo >> key >> kibibytes >> unit) {
    if (key == "MemAvailable:") {
      return kibibytes * 1024;
    }
  }
  return PhysicalMemory();
}

}  // namespace mosaiku
