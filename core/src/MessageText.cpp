#include "mosaiku/core/MessageText.h"

#include <new>

namespace mosaiku {

std::string WithFullStop(std::string_view message) {
  std::string text(message);
  // The last byte of a multi-byte UTF-8 character is 0x80 or above, so looking
  // at the last byte compares the same way as looking at the last character.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

std::string MessageOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return std::string(kNotEnoughMemory);
  }
  return error.what();
}

std::string TrimTrailingStopsAndBlanks(std::string_view text) {
  const auto end = text.find_last_not_of(". \t\r\n");
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

}  // namespace mosaiku
