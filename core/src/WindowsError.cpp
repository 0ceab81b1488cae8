/*
 * Maps a system error code to an errno value.
 */
#include "mosaiku/core/WindowsError.h"

#include <cerrno>
#include <system_error>

namespace mosaiku {

int ErrorNumberOf(unsigned long systemError) {
  const std::error_condition condition =
      std::error_code(static_cast<int>(systemError), std::system_category())
          .default_error_condition();
  // An unmapped code stays in the system category, its value no errno, so EIO replaces it.
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

}  // namespace mosaiku
