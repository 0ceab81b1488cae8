#pragma once

#include <QString>
#include <filesystem>

namespace mosaiku::ui {

// Qt keeps paths as UTF-16 text; core and loading take std::filesystem paths.
inline std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(text.toStdU16String());
}

inline QString ToText(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

}  // namespace mosaiku::ui
