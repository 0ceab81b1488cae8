#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mosaiku/core/NumberText.h"

namespace mosaiku::rules {

// The progress window's words while long work runs, and its one button.
inline std::string LoadingProgressLabel(std::string_view path) {
  return "Loading " + std::string(path);
}
inline std::string WritingProgressLabel(std::string_view path) {
  return "Writing " + std::string(path);
}
inline constexpr std::string_view kCopyingProgressLabel = "Copying the page";
inline constexpr std::string_view kCancelWorkButton = "Cancel";

// The error box's message for a failure that tells nothing of itself (a throw
// of something that is no exception); a refused allocation is core's
// kNotEnoughMemory.
inline constexpr std::string_view kUnexpectedError = "Unexpected error";

// Why the light page of `cells` cells could not be made for lack of memory,
// as the page facts end with it.
inline std::string LightPageMemoryText(std::uint64_t cells) {
  return "not enough memory to merge its " + GroupedDigits(cells) + " cells";
}

}  // namespace mosaiku::rules
