#pragma once

#include <string>
#include <string_view>

namespace mosaiku {

// The text an error box shows for a message: a full stop is appended when the
// last character's code is above that of the full stop (a letter, a digit, a
// Chinese character), and nothing after punctuation or for an empty message.
// The message is UTF-8.
std::string WithFullStop(std::string_view message);

// Drops trailing full stops and blanks, so a system message can be embedded
// in a sentence of our own.
std::string TrimTrailingStopsAndBlanks(std::string_view text);

}  // namespace mosaiku
