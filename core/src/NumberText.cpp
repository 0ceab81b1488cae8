/*
 * Turns byte counts and other whole numbers into text for people, with integer rounding except
 * where a decimal is shown.
 */
#include "mosaiku/core/NumberText.h"

#include <cstdio>

namespace mosaiku {
namespace {

std::string Formatted(const char* format, double value) {
  // Longer text would be cut at 31 characters; the values passed here stay below 10.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string GroupedDigits(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // Commas go where a multiple of three digits remains: 1234567 gets them before 2 and 5. The
    // first test keeps 123456 from starting with one.
    if (at > 0 && (digits.size() - at) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[at];
  }
  return grouped;
}

std::string ReadableSize(std::uint64_t bytes) {
  const auto size = static_cast<double>(bytes);
  // Each unit takes over where the one before would round to 1000; tenths are
  // shown below 10 MB and 10 GB.
  if (bytes < 1'000) {
    return std::to_string(bytes) + " bytes";
  }
  // 999499 gives 999 kB, while 999500 moves on to 1.0 MB.
  if (bytes < 999'500) {
    return std::to_string((bytes + 500) / 1'000) + " kB";
  }
  if (bytes < 9'950'000) {
    return Formatted("%.1f MB", size / 1e6);
  }
  if (bytes < 999'500'000) {
    return std::to_string((bytes + 500'000) / 1'000'000) + " MB";
  }
  if (bytes < 9'950'000'000) {
    return Formatted("%.1f GB", size / 1e9);
  }
  return std::to_string((bytes + 500'000'000) / 1'000'000'000) + " GB";
}

}  // namespace mosaiku
