#include "mosaiku/loading/HeapUnderLimit.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc's
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "mosaiku/loading/MemoryLimits.h"

namespace mosaiku {

void ShareOneHeapUnderAddressSpaceLimit() {
#if defined(__GLIBC__)
  if (LimitsOfThisProcess().addressSpace) {
    mallopt(M_ARENA_MAX, 1);
  }
#endif
}

}  // namespace mosaiku
