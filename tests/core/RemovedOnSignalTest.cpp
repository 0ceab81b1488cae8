// The hidden page of an export, removed when the process is interrupted.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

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

TEST_F(RemovedOnSignalTest, TheNameGoesAndTheSignalStillEndsTheProcess) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    std::ofstream(hidden_) << "half a page";

    const int status =
        RaiseInChild(signalNumber, [this] { static RemovedOnSignal removal(hidden_); });

    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_FALSE(fs::exists(hidden_)) << signalNumber;
    EXPECT_TRUE(fs::exists(other_)) << signalNumber;
  }
}

TEST_F(RemovedOnSignalTest, ANameNoLongerCoveredStays) {
  const int status = RaiseInChild(SIGTERM, [this] { RemovedOnSignal removal(hidden_); });

  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::exists(hidden_));
}

TEST_F(RemovedOnSignalTest, AnIgnoredSignalStaysIgnored) {
  const int status = RaiseInChild(SIGTERM, [this] {
    std::signal(SIGTERM, SIG_IGN);
    static RemovedOnSignal removal(hidden_);
  });

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(fs::exists(hidden_));
}

}  // namespace
}  // namespace mosaiku
