#pragma once

#include <cstddef>
#include <functional>

namespace mosaiku::cli {

// Runs jobs 0 to count - 1 on `threads` threads (no more than there are
// jobs); each thread takes the next job when it is done with one, until every
// job is done. Returns once all threads have ended. A job reports its own
// errors: it must not throw.
void RunJobs(std::size_t count, int threads, const std::function<void(std::size_t)>& job);

}  // namespace mosaiku::cli
