#pragma once

#include <cstdint>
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

// Memory refused to a photo's load or page, by the budget or by the system.
// A converter running several photos at once tells it from other errors: the
// photo may fit once the others are done.
class NotEnoughMemory : public Error {
 public:
  using Error::Error;
};

// A picture refused before it is allocated, because it would take more memory
// than its decode may have: "Not enough memory for a picture of <W> x <H> pixels"
// (or, for the converter's PNG of a page, "... for a preview of ...").
class PictureTooLarge : public NotEnoughMemory {
 public:
  PictureTooLarge(unsigned long long width, unsigned long long height,
                  std::string_view kind = "picture");

  // The size refused, so that a decode in another process can hand it back.
  unsigned long long Width() const noexcept { return width_; }
  unsigned long long Height() const noexcept { return height_; }

 private:
  unsigned long long width_;
  unsigned long long height_;
};

// A file whose bytes cannot be held to be read: "Not enough memory for a file
// of <N> bytes".
class FileTooLarge : public NotEnoughMemory {
 public:
  explicit FileTooLarge(std::uint64_t bytes);
};

// The system's own words for an errno value, without trailing full stops or blanks.
std::string SystemMessage(int errorNumber);

}  // namespace mosaiku
