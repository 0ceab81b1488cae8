#pragma once

#include <QString>
#include <string_view>

namespace mosaiku::ui {

// The rules' UTF-8 texts as Qt shows them.
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace mosaiku::ui
