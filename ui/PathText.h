#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace mosaiku::ui {

// Linux file names are bytes, not always valid UTF-8 (a Latin-1 "café" is
// "caf\xE9"). Qt keeps paths as UTF-16 text and decodes such bytes to U+FFFD,
// which names no file. Here a byte that is not part of valid UTF-8 becomes the
// lone surrogate U+DC80 + (byte - 0x80) in the text and that byte again in
// the path, so a name survives the trip whole; the text shows such a byte as
// the system shows an undecodable one.
QString FromNativeName(std::string_view bytes);
std::string ToNativeName(const QString& text);

// The name as Qt's own decoding shows it, every undecodable byte as U+FFFD:
// for captions and boxes.
QString ShownName(const QString& text);

// Qt's text to a path for core and loading, and back.
inline std::filesystem::path ToPath(const QString& text) {
#ifdef _WIN32
  return std::filesystem::path(text.toStdU16String());  // Windows names are UTF-16 already
#else
  return std::filesystem::path(ToNativeName(text));
#endif
}

inline QString ToText(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdU16String(path.u16string());
#else
  return FromNativeName(path.native());
#endif
}

// A path in which some names were decoded with U+FFFD (Qt's file dialog lists
// folders that way), made the path of the file it shows: each name that does
// not exist as written and holds U+FFFD becomes the one entry of its folder
// that decodes to it. Returned unchanged when it exists, or when no single
// entry matches.
QString WithNativeNames(const QString& path);

}  // namespace mosaiku::ui
