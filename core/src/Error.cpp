/*
 * Builds the messages of the memory errors and turns C library error numbers into text.
 */
#include "mosaiku/core/Error.h"

#include <cstring>

#include "mosaiku/core/MessageText.h"
#include "mosaiku/core/NumberText.h"

namespace mosaiku {

PictureTooLarge::PictureTooLarge(unsigned long long width, unsigned long long height,
                                 std::string_view kind)
    : NotEnoughMemory("Not enough memory for a " + std::string(kind) + " of " +
                      std::to_string(width) + " x " + std::to_string(height) + " pixels"),
      width_(width),
      height_(height) {}

FileTooLarge::FileTooLarge(std::uint64_t bytes)
    : NotEnoughMemory("Not enough memory for a file of " + GroupedDigits(bytes) + " bytes") {}

// The text is returned as a string of its own, because a later strerror call may overwrite the C
// library's buffer.
std::string SystemMessage(int errorNumber) {
  return TrimTrailingStopsAndBlanks(std::strerror(errorNumber));
}

}  // namespace mosaiku
