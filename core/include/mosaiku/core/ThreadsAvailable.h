#pragma once

namespace mosaiku {

// Whether this build can start threads. A WebAssembly build without shared
// memory cannot (a browser gives shared memory only to a page served with
// cross-origin isolation headers, and never to one opened from disk): there
// the read-ahead, the two-part decode and the merging on several cores take
// their one-thread paths, which write the same bytes.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace mosaiku
