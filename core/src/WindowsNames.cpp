/*
 * Finds why Windows would refuse a file name, as a sentence for the user, or nothing where it
 * finds no reason. The ending is checked first; then the stem, in upper case, is compared with the
 * device names and numbered ports.
 */
#include "mosaiku/core/WindowsNames.h"

#include <array>
#include <cctype>

namespace mosaiku {
namespace {

constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                      "NUL", "CONIN$", "CONOUT$"};

// Changes ASCII letters only, so the UTF-8 bytes of a superscript digit reach IsNumberedPort
// intact.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& letter : upper) {
    if (letter >= 'a' && letter <= 'z') {
      letter = static_cast<char>(letter - 'a' + 'A');
    }
  }
  return upper;
}

// COM1 to COM9 and LPT1 to LPT9, the superscript digits ¹ ² ³ included.
bool IsNumberedPort(const std::string& stem) {
  if (!stem.starts_with("COM") && !stem.starts_with("LPT")) {
    return false;
  }
  const std::string_view number = std::string_view(stem).substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xc2\xb9" ||
         number == "\xc2\xb2" || number == "\xc2\xb3";
}

}  // namespace

std::optional<std::string> WindowsNameProblem(std::string_view fileName) {
  // Must come first: back() needs a character, and the dot names would fail the ending check.
  if (fileName.empty() || fileName == "." || fileName == "..") {
    return std::nullopt;
  }
  if (fileName.back() == '.' || fileName.back() == ' ') {
    return "Windows does not allow a name that ends in a dot or a space";
  }
  // The device is what comes before the first dot, blanks after it ignored.
  std::string_view stem = fileName.substr(0, fileName.find('.'));
  // "con .txt" gives "con"; for a stem all blanks, npos + 1 wraps to 0 and leaves it empty.
  stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
  const std::string device = Upper(stem);
  for (const std::string_view reserved : kDevices) {
    if (device == reserved) {
      return "The name " + device + " is reserved by Windows for a device";
    }
  }
  if (IsNumberedPort(device)) {
    return "The name " + device + " is reserved by Windows for a device";
  }
  return std::nullopt;
}

}  // namespace mosaiku
