#include "mosaiku/core/Error.h"

#include <cstring>

#include "mosaiku/core/MessageText.h"

namespace mosaiku {

std::string SystemMessage(int errorNumber) {
  return TrimTrailingStopsAndBlanks(std::strerror(errorNumber));
}

}  // namespace mosaiku
