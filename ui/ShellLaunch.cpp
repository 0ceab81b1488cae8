#include "ShellLaunch.h"

#include "Platform.h"

namespace mosaiku::ui {

QUrl ShellUrl(const QString& target) {
  if (target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    return QUrl(target);
  }
  return QUrl::fromLocalFile(target);
}

void OpenInShell(Platform& platform, const QString& target) {
  platform.OpenUrl(ShellUrl(target));
}

}  // namespace mosaiku::ui
