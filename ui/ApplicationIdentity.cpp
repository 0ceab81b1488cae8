#include "ApplicationIdentity.h"

#include <QApplication>
#include <QDir>

namespace mosaiku::ui {

QIcon ApplicationIcon() {
  QIcon icon;
  const QDir icons(QStringLiteral(":/mosaiku/icons"));
  for (const QString& file : icons.entryList({QStringLiteral("*.png")}, QDir::Files)) {
    icon.addFile(icons.filePath(file));
  }
  return icon;
}

void SetApplicationIdentity() {
  // On X11 Qt takes the window class from the application name. The program's
  // title ("Mosaiku V1.0") is not a class: it captions the error boxes.
  QApplication::setApplicationName(kWindowClass);
  QGuiApplication::setDesktopFileName(kDesktopEntryName);
  QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace mosaiku::ui
