#include "mosaiku/cli/JobPool.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <utility>
#include <vector>

namespace mosaiku::cli {

JoiningThread StartThread(std::function<void()> work) {
  return JoiningThread(std::move(work));
}

void RunJobs(std::size_t count, int threads, const std::function<void(std::size_t)>& job,
             const ThreadStarter& startThread) {
  if (count == 0) {
    return;
  }
  std::atomic<std::size_t> next{0};
  const std::function<void()> work = [&] {
    for (std::size_t at = next++; at < count; at = next++) {
      job(at);
    }
  };
  const std::size_t threadCount =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1, count);
  std::vector<JoiningThread> others;
  others.reserve(threadCount - 1);
  for (std::size_t started = 1; started < threadCount; ++started) {
    try {
      others.push_back(startThread(work));
    } catch (const std::system_error&) {
      break;  // the system has no more to give: the threads started share the jobs
    }
  }
  work();  // this thread is one of them
}

}  // namespace mosaiku::cli
