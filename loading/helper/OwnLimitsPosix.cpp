#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "OwnLimits.h"

namespace mosaiku {
namespace {

bool NumberOf(std::string_view text, unsigned long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Never above a limit the caller itself runs under (ulimit -v, -t), which
// this process inherits and may not raise.
bool SetLimit(int resource, rlim_t soft, rlim_t hard) {
  rlimit inherited{};
  if (getrlimit(resource, &inherited) != 0) {
    return false;
  }
  const rlimit limit{std::min(soft, inherited.rlim_cur), std::min(hard, inherited.rlim_max)};
  return setrlimit(resource, &limit) == 0;
}

}  // namespace

bool LimitThisProcess(const std::vector<std::string_view>& arguments) {
  unsigned long long addressSpace = 0;
  unsigned long long seconds = 0;
  if (arguments.size() != 4 || arguments[0] != "--address-space" ||
      arguments[2] != "--processor-seconds" || !NumberOf(arguments[1], addressSpace) ||
      !NumberOf(arguments[3], seconds) || seconds == 0) {
    return false;
  }
  // A crash leaves no core file with the photo's pixels in it.
  if (!SetLimit(RLIMIT_CORE, 0, 0)) {
    return false;
  }
  // SIGXCPU at the limit, SIGKILL a second later for a program that catches it.
  if (!SetLimit(RLIMIT_CPU, seconds, seconds + 1)) {
    return false;
  }
  // A sanitizer's shadow memory takes terabytes of address space.
#ifndef MOSAIKU_SANITIZE
  if (!SetLimit(RLIMIT_AS, addressSpace, addressSpace)) {
    return false;
  }
#endif
  // Every allocation starts zeroed (glibc fills it with the perturb byte's
  // complement), so that a codec reading memory it never wrote reads the same
  // in every run; each arena a thread takes reserves 64 MB of address space,
  // so the threads share two.
  mallopt(M_PERTURB, 0xff);
  mallopt(M_ARENA_MAX, 2);
  return true;
}

void PrepareStandardStreams() {
  // Large writes go straight through; the rows are written a row at a time.
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
}

}  // namespace mosaiku
