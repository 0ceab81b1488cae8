#pragma once

#include <QString>

namespace mosaiku::ui {

// The program's name as the task bar and the error boxes show it.
inline const QString kApplicationTitle = QStringLiteral("Mosaiku V1.0");

// The window's own caption until a picture is loaded; it differs from the
// application title on purpose.
inline const QString kWindowCaption = QStringLiteral("Mosaiku Ver1.0");

// `text` as a window caption shows it exactly: Qt reads "[*]" in a caption as
// the place of its "modified" mark and drops it, and shows "[*][*]" as "[*]".
inline QString LiteralCaption(QString text) {
  return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

}  // namespace mosaiku::ui
