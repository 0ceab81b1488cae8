#include "PageFolder.h"

#include <QDir>

#include "PathText.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku::ui {

QString ChoosePageFolder(const QString& executableFolder, const QString& documentsFolder) {
  const QString besideProgram = QDir(executableFolder).filePath(QString::fromLatin1(kPageFileName));
  if (documentsFolder.isEmpty() || !RefusedForPermission(ToPath(besideProgram))) {
    return executableFolder;
  }
  // A folder that cannot be made is reported by the write, naming the page.
  QDir().mkpath(documentsFolder);
  return documentsFolder;
}

}  // namespace mosaiku::ui
