#include "ShellLaunch.h"

namespace mosaiku::ui {

QUrl ShellUrl(const QString& target) {
  if (target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    return QUrl(target);
  }
  return QUrl::fromLocalFile(target);
}

}  // namespace mosaiku::ui
