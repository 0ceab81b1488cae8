#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace mosaiku::testing_support {

// The address space this process has mapped (VmSize), in bytes.
std::size_t MappedBytes();

// Runs `work` in a child process that may map only `room` bytes more than it
// has, so that the test itself never runs under the limit. Gives what the
// work threw ("std::bad_alloc", or an exception's text), "done" when it
// returned, "no limit" where none could be set, or how the child ended. A
// child still running after a minute is ended by SIGALRM: a hang fails the
// test instead of the suite.
std::string OutcomeWithin(std::size_t room, const std::function<void()>& work);

}  // namespace mosaiku::testing_support
