/*
 * Runs a piece of work in a forked child under an address space limit and brings the result back
 * as text. The child measures its own mapped size, adds the allowed room, runs the work and writes
 * one outcome string into a pipe. The parent reads that pipe until it closes, then reaps the
 * child.
 */
#include "AddressSpaceLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <new>

namespace mosaiku::testing_support {

std::size_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kibibytes = 0;
  std::string rest;
  while (status >> key) {
    // The kernel gives this value in kB, so 2048 becomes 2097152 bytes.
    if (key == "VmSize:" && status >> kibibytes) {
      return kibibytes * 1024;
    }
    std::getline(status, rest);
  }
  return 0;
}

std::string OutcomeWithin(std::size_t room, const std::function<void()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return "no pipe";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    ::alarm(60);
    // RLIMIT_AS counts what is already mapped, including everything inherited through fork, so the
    // room is added on top.
    const rlimit limit{MappedBytes() + room, MappedBytes() + room};
    std::string outcome = "done";
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
      outcome = "no limit";
    } else {
      try {
        work();
      } catch (const std::bad_alloc&) {
        outcome = "std::bad_alloc";
      } catch (const std::exception& error) {
        outcome = error.what();
      }
    }
    const ssize_t written = ::write(pipeEnds[1], outcome.data(), outcome.size());
    ::_exit(written == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  // Reading comes before waitpid, so a long outcome cannot block the child on a full pipe.
  std::string outcome;
  char buffer[256];
  for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    outcome.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? outcome
                           : "the child was ended by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace mosaiku::testing_support
