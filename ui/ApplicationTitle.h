#pragma once

#include <QString>

namespace mosaiku::ui {

// The program's name as the task bar and the error boxes show it.
inline const QString kApplicationTitle = QStringLiteral("Mosaiku V1.0");

// The window's own caption until a picture is loaded; it differs from the
// application title on purpose.
inline const QString kWindowCaption = QStringLiteral("Mosaiku Ver1.0");

}  // namespace mosaiku::ui
