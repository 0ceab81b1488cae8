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

}  // namespace mosaiku
