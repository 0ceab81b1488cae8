#include "Main.h"

#include <QApplication>

#include "ApplicationTitle.h"
#include "ErrorBox.h"
#include "QtPlatform.h"

int main(int argc, char* argv[]) {
  using namespace mosaiku::ui;

  QApplication application(argc, argv);
  // The title goes in the application name, not the display name: Qt on X11
  // appends a set display name to every window caption, and the window's
  // caption must read exactly "Mosaiku Ver1.0" or the loaded path.
  QApplication::setApplicationName(kApplicationTitle);

  QtPlatform platform;
  int exitCode = 1;
  RunGuarded(platform, nullptr, [&] {
    TMainFrm MainFrm(platform);
    MainFrm.show();
    exitCode = QApplication::exec();
  });
  return exitCode;
}
