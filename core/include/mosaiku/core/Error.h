#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace mosaiku {

// Every failure the user is told about: the message is the exact text shown,
// before the error box adds its full stop.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture refused before it is allocated, because it would take more memory
// than its decode may have: "Not enough memory for a picture of <W> x <H> pixels"
// (or, for the converter's PNG of a page, "... for a preview of ...").
// A converter running several photos at once tells it from other errors: the
// photo may fit once the others are done.
class PictureTooLarge : public Error {
 public:
  PictureTooLarge(unsigned long long width, unsigned long long height,
                  std::string_view kind = "picture");
};

// The system's own words for an errno value, without trailing full stops or blanks.
std::string SystemMessage(int errorNumber);

}  // namespace mosaiku
