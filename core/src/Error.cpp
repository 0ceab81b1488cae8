#include "mosaiku/core/Error.h"

#include <cstring>

#include "mosaiku/core/MessageText.h"

namespace mosaiku {

std::string SystemMessage(int errorNumber) {
  return TrimTrailingStopsAndBlanks(std::strerror(errorNumber));
}

Error NotEnoughMemoryFor(long long width, long long height) {
  return Error("Not enough memory for a picture of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels");
}

}  // namespace mosaiku
