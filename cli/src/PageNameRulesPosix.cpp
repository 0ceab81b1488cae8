#include <cstdint>

#include "PageNameRules.h"

namespace mosaiku::cli {
namespace {

// The lower case of an upper-case letter's code point, or the code point.
char32_t LowerCase(char32_t letter) {
  const bool latin =
      (letter >= U'A' && letter <= U'Z') || (letter >= 0xC0 && letter <= 0xDE && letter != 0xD7);
  const bool greek = letter >= 0x391 && letter <= 0x3AB && letter != 0x3A2;
  const bool cyrillic = letter >= 0x410 && letter <= 0x42F;
  if (latin || greek || cyrillic) {
    return letter + 0x20;
  }
  if (letter >= 0x400 && letter <= 0x40F) {
    return letter + 0x50;
  }
  if (letter == 0x178) {
    return 0xFF;  // Y with diaeresis
  }
  // Latin Extended-A: upper and lower case take turns, the upper even in two
  // runs and odd in the other two (the dotted I and the three letters with
  // no upper case left as they are).
  if (letter >= 0x100 && letter <= 0x17E && letter != 0x130 && letter != 0x131 && letter != 0x138 &&
      letter != 0x149) {
    const bool evenIsUpper = letter < 0x139 || (letter >= 0x14A && letter <= 0x177);
    return (letter % 2 == 0) == evenIsUpper ? letter + 1 : letter;
  }
  return letter;
}

void AppendUtf8(std::string& text, char32_t letter) {
  if (letter < 0x80) {
    text += static_cast<char>(letter);
  } else if (letter < 0x800) {
    text += static_cast<char>(0xC0 | (letter >> 6));
    text += static_cast<char>(0x80 | (letter & 0x3F));
  }
}

}  // namespace

std::string CaseFolded(std::string_view fileName) {
  std::string folded;
  for (std::size_t at = 0; at < fileName.size();) {
    const auto lead = static_cast<unsigned char>(fileName[at]);
    // Only one- and two-byte characters have a case here; the rest stay as they are.
    if (lead >= 0xC0 && lead < 0xE0 && at + 1 < fileName.size()) {
      const auto trail = static_cast<unsigned char>(fileName[at + 1]);
      if ((trail & 0xC0) == 0x80) {
        AppendUtf8(folded, LowerCase(static_cast<char32_t>(((lead & 0x1F) << 6) | (trail & 0x3F))));
        at += 2;
        continue;
      }
    }
    folded += lead < 0x80 ? static_cast<char>(LowerCase(lead)) : fileName[at];
    ++at;
  }
  return folded;
}

std::optional<std::string> PageNameProblem(std::string_view) {
  return std::nullopt;
}

}  // namespace mosaiku::cli
