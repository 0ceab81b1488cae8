#pragma once

#include <thread>
#include <utility>
#include <version>

namespace mosaiku {

#ifdef __cpp_lib_jthread
using JoiningThread = std::jthread;
#else
// What this program uses of std::jthread, for the standard libraries that
// lack it (Emscripten's): a thread joined when it is destroyed or assigned
// over. Nothing here stops a thread through a stop token.
class JoiningThread {
 public:
  JoiningThread() noexcept = default;
  template <typename Body>
  explicit JoiningThread(Body&& body) : thread_(std::forward<Body>(body)) {}
  JoiningThread(JoiningThread&&) noexcept = default;
  JoiningThread& operator=(JoiningThread&& other) noexcept {
    if (this != &other) {
      Join();
      thread_ = std::move(other.thread_);
    }
    return *this;
  }
  ~JoiningThread() { Join(); }

  bool joinable() const noexcept { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  void Join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }

  std::thread thread_;
};
#endif

}  // namespace mosaiku
