// The hidden page of an export, removed when the process is interrupted.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RemovedOnSignal.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

class RemovedOnSignalTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mosaiku-signal-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    hidden_ = folder_ / ".Photo.html.1234.tmp";
    other_ = folder_ / "Photo.html";
    std::ofstream(hidden_) << "half a page";
    std::ofstream(other_) << "a page";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs `before` in a child process, which then raises the signal; the
  // child's wait status.
  template <typename Before>
  int RaiseInChild(int signalNumber, Before before) {
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit noCoreFile{0, 0};  // a crash signal's, in the test's folder
      ::setrlimit(RLIMIT_CORE, &noCoreFile);
      before();
      ::raise(signalNumber);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  fs::path folder_;
  fs::path hidden_;
  fs::path other_;
};

// The user's signals and a crash's. AddressSanitizer handles SIGSEGV, SIGBUS
// and SIGFPE itself, and such signals are left to their handlers.
TEST_F(RemovedOnSignalTest, TheNameGoesAndTheSignalStillEndsTheProcess) {
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGABRT, SIGILL};
#ifndef MOSAIKU_SANITIZE
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
  for (const int signalNumber : signals) {
    std::ofstream(hidden_) << "half a page";

    const int status =
        RaiseInChild(signalNumber, [this] { static RemovedOnSignal removal(hidden_); });

    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_FALSE(fs::exists(hidden_)) << signalNumber;
    EXPECT_TRUE(fs::exists(other_)) << signalNumber;
  }
}

// A batch has any number of pages in flight, covered and released from
// several threads; a released name's place is taken by the next one.
TEST_F(RemovedOnSignalTest, EveryCoveredNameGoesHoweverMany) {
  constexpr int kThreads = 4;
  constexpr int kNamesEach = 40;
  const auto nameOf = [this](int thread, int at) {
    return folder_ / (".page" + std::to_string(thread) + "-" + std::to_string(at) + ".html.tmp");
  };
  for (int thread = 0; thread < kThreads; ++thread) {
    for (int at = 0; at < kNamesEach; ++at) {
      std::ofstream(nameOf(thread, at)) << "half a page";
    }
  }

  // The threads start inside the child, since fork copies only the calling thread, and are joined
  // before the signal comes.
  const int status = RaiseInChild(SIGHUP, [&] {
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&, thread] {
        for (int at = 0; at < kNamesEach; ++at) {
          // Every fourth name is released again and must stay.
          auto* removal = new RemovedOnSignal(nameOf(thread, at));
          // Places 3, 7 and so on to 39 are released, 10 of each thread's 40; the other 30 objects
          // are left undeleted to cover their names at the signal.
          if (at % 4 == 3) {
            delete removal;
          }
        }
      });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  });

  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
  for (int thread = 0; thread < kThreads; ++thread) {
    for (int at = 0; at < kNamesEach; ++at) {
      EXPECT_EQ(fs::exists(nameOf(thread, at)), at % 4 == 3) << nameOf(thread, at);
    }
  }
}

TEST_F(RemovedOnSignalTest, ANameNoLongerCoveredStays) {
  // A local object, so it is destroyed when the lambda returns, before the signal.
  const int status = RaiseInChild(SIGTERM, [this] { RemovedOnSignal removal(hidden_); });

  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::exists(hidden_));
}

TEST_F(RemovedOnSignalTest, AnIgnoredSignalStaysIgnored) {
  const int status = RaiseInChild(SIGTERM, [this] {
    // Ignored before the object is made, so raise returns and the child exits normally.
    std::signal(SIGTERM, SIG_IGN);
    static RemovedOnSignal removal(hidden_);
  });

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(fs::exists(hidden_));
}

}  // namespace
}  // namespace mosaiku
