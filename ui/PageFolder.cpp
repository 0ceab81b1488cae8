/*
 * Picks the folder the page is written to, testing for an installed copy first and for a refused
 * page file second, and creates the documents folder only when it is the one chosen.
 */
#include "PageFolder.h"

#include <QDir>
#include <QFileInfo>
#include <system_error>

#include "PathText.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku::ui {
namespace {

// The documents folder, made if missing.
QString MadeFolder(const QString& folder) {
  if (folder.isEmpty()) {
    throw Error("Cannot find a documents folder for the page");
  }
  // A folder that already exists sets no error, so repeated calls pass.
  std::error_code error;
  std::filesystem::create_directories(ToPath(folder), error);
  if (error) {
    throw Error("Cannot create folder \"" + folder.toStdString() + "\". " +
                SystemMessage(error.value()));
  }
  return folder;
}

}  // namespace

bool IsInstalledProgramFolder(const QString& executableFolder) {
  // For "/usr/bin" the file looked for is "/usr/share/applications/mosaiku.desktop".
  const QDir folder(executableFolder);
  return folder.dirName() == QLatin1String("bin") &&
         QFileInfo(folder.filePath(QStringLiteral("../share/applications/mosaiku.desktop")))
             .isFile();
}

QString ChoosePageFolder(const QString& executableFolder, const QString& documentsFolder) {
  if (IsInstalledProgramFolder(executableFolder)) {
    return MadeFolder(documentsFolder);
  }
  const QString besideProgram = QDir(executableFolder).filePath(QString::fromLatin1(kPageFileName));
  // The empty check comes first: with nowhere else to go, the answer is the program's folder
  // whatever the permission test would say.
  if (documentsFolder.isEmpty() || !RefusedForPermission(ToPath(besideProgram))) {
    return executableFolder;
  }
  return MadeFolder(documentsFolder);
}

}  // namespace mosaiku::ui
