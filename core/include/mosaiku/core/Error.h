#pragma once

#include <stdexcept>
#include <string>

namespace mosaiku {

// Every failure the user is told about: the message is the exact text shown,
// before the error box adds its full stop.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's own words for an errno value, without trailing full stops or blanks.
std::string SystemMessage(int errorNumber);

// The refusal of a picture that does not fit in the memory there is:
// "Not enough memory for a picture of <W> x <H> pixels".
Error NotEnoughMemoryFor(long long width, long long height);

}  // namespace mosaiku
