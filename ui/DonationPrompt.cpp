#include "DonationPrompt.h"

#include <QDir>

#include "PathText.h"
#include "mosaiku/core/ExecutablePath.h"

namespace mosaiku::ui {

QString DonationPageAddress() {
  const QString configured = QStringLiteral(MOSAIKU_DONATION_URL);
  if (!configured.isEmpty()) {
    return configured;
  }
  // The page that comes with the program, in its data folder beside bin/.
  return QDir::cleanPath(
      QDir(ToText(ExecutableFolder())).filePath(QStringLiteral(MOSAIKU_ABOUT_PAGE_FROM_PROGRAM)));
}

}  // namespace mosaiku::ui
