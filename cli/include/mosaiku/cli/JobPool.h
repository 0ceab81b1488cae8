#pragma once

#include <cstddef>
#include <functional>

#include "mosaiku/core/JoiningThread.h"

namespace mosaiku::cli {

// Starts a thread running `work`, or throws std::system_error when the system
// has no thread to give (a thread's stack is address space, which ulimit -v
// may not leave).
using ThreadStarter = std::function<JoiningThread(std::function<void()> work)>;

// The system's own thread: what a batch starts its workers with.
JoiningThread StartThread(std::function<void()> work);

// Runs jobs 0 to count - 1 on `threads` threads (no more than there are
// jobs); each thread takes the next job when it is done with one, until every
// job is done. Threads the system refuses are done without: the jobs run on
// those that started, the calling thread at least. Returns once all threads
// have ended. A job reports its own errors: it must not throw.
void RunJobs(std::size_t count, int threads, const std::function<void(std::size_t)>& job,
             const ThreadStarter& startThread = StartThread);

}  // namespace mosaiku::cli
