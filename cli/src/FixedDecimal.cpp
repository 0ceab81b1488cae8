#include "FixedDecimal.h"

#ifdef _LIBCPP_VERSION
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#endif

namespace mosaiku::cli {

#ifndef _LIBCPP_VERSION

std::from_chars_result FixedDecimalFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::fixed);
}

#else

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWithWord(const char* at, const char* last, const char* word) {
  for (; *word; ++word, ++at) {
    if (at == last || (*at | 0x20) != *word) {
      return false;
    }
  }
  return true;
}

// Where the text from_chars would read ends: an optional minus, then digits
// with at most one point among them (one digit at least), or inf, infinity or
// nan (with a parenthesised tail of letters, digits and underscores) in any case.
const char* EndOfNumber(const char* at, const char* last) {
  if (at != last && *at == '-') {
    ++at;
  }
  if (StartsWithWord(at, last, "infinity")) {
    return at + 8;
  }
  if (StartsWithWord(at, last, "inf")) {
    return at + 3;
  }
  if (StartsWithWord(at, last, "nan")) {
    const char* end = at + 3;
    if (end != last && *end == '(') {
      const char* close = end + 1;
      while (close != last && (IsDigit(*close) || *close == '_' ||
                               ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z'))) {
        ++close;
      }
      if (close != last && *close == ')') {
        return close + 1;
      }
    }
    return end;
  }
  const char* start = at;
  bool digits = false;
  while (at != last && IsDigit(*at)) {
    ++at;
    digits = true;
  }
  if (at != last && *at == '.') {
    ++at;
    while (at != last && IsDigit(*at)) {
      ++at;
      digits = true;
    }
  }
  return digits ? at : start;
}

}  // namespace

std::from_chars_result FixedDecimalFromChars(const char* first, const char* last, double& value) {
  const char* end = EndOfNumber(first, last);
  if (end == first || (end == first + 1 && *first == '-')) {
    return {first, std::errc::invalid_argument};
  }
  // The C locale's strtod reads this text as from_chars does, correctly rounded.
  const std::string text(first, end);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) {
    return {end, std::errc::result_out_of_range};
  }
  value = read;
  return {end, std::errc()};
}

#endif

}  // namespace mosaiku::cli
