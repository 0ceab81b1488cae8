#pragma once

namespace mosaiku {

// Under an address-space limit (ulimit -v, RLIMIT_AS), has every thread
// allocate from the one heap. The C library gives a thread a heap of its own
// the first time it allocates, reserving 64 MiB of address space for it for the
// rest of the process: under a limit of some hundred megabytes, which threads
// happened to get one would decide what fits afterwards. Without a limit it
// changes nothing. Called at the start of main, before any thread starts.
void ShareOneHeapUnderAddressSpaceLimit();

}  // namespace mosaiku
