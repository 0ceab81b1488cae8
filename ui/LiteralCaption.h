#pragma once

#include <QString>

namespace mosaiku::ui {

// `text` as a window caption shows it exactly: Qt reads "[*]" in a caption as
// the place of its "modified" mark and drops it, and shows "[*][*]" as "[*]".
inline QString LiteralCaption(QString text) {
  return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

}  // namespace mosaiku::ui
