#include "mosaiku/cli/JobPool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace mosaiku::cli {

void RunJobs(std::size_t count, int threads, const std::function<void(std::size_t)>& job) {
  if (count == 0) {
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t at = next++; at < count; at = next++) {
      job(at);
    }
  };
  const std::size_t threadCount =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), 1, count);
  std::vector<std::jthread> others;
  for (std::size_t started = 1; started < threadCount; ++started) {
    others.emplace_back(work);
  }
  work();  // this thread is one of them
}

}  // namespace mosaiku::cli
