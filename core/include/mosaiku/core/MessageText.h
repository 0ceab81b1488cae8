#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace mosaiku {

// The text an error box shows for a message: a full stop is appended when the
// last character's code is above that of the full stop (a letter, a digit, a
// Chinese character), and nothing after punctuation or for an empty message.
// The message is UTF-8.
std::string WithFullStop(std::string_view message);

// What the user is told when the system refuses memory and no size can be
// named (a std::bad_alloc): the one wording of the windows and the converter,
// in the words of "Not enough memory for a picture of <W> x <H> pixels".
inline constexpr std::string_view kNotEnoughMemory = "Not enough memory";

// The message an exception is shown with (before its full stop):
// kNotEnoughMemory for std::bad_alloc, its own text otherwise.
std::string MessageOf(const std::exception& error);

// Drops trailing full stops and blanks, so a system message can be embedded
// in a sentence of our own.
std::string TrimTrailingStopsAndBlanks(std::string_view text);

}  // namespace mosaiku
