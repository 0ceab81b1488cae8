#pragma once

#include <QIcon>
#include <QString>

namespace mosaiku::ui {

// The name the desktop knows the program by: its desktop entry is
// mosaiku.desktop, and its windows' class (WM_CLASS) is "Mosaiku", the
// entry's StartupWMClass, so docks and task bars group them under the entry.
inline const QString kDesktopEntryName = QStringLiteral("mosaiku");
inline const QString kWindowClass = QStringLiteral("Mosaiku");

// The program's icon at every size it comes in (16 to 256 pixels).
QIcon ApplicationIcon();

// Gives the running application its class, desktop entry and icon. Call it
// before the first window is made: Qt reads the class once, for that window.
void SetApplicationIdentity();

}  // namespace mosaiku::ui
