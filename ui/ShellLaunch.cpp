#include "ShellLaunch.h"

#include "ErrorBox.h"
#include "Platform.h"
#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::ui {

QUrl ShellUrl(const QString& target) {
  if (target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    return QUrl(target);
  }
  return QUrl::fromLocalFile(target);
}

void OpenInShell(Platform& platform, const QString& target) {
  platform.OpenUrl(ShellUrl(target), [&platform, target](const QString& reason) {
    // The report arrives from the event loop, outside any handler's guard.
    RunGuarded(platform, nullptr, [&] {
      ShowErrorBox(platform, nullptr,
                   rules::LaunchFailureText(target.toStdString(), reason.toStdString()));
    });
  });
}

}  // namespace mosaiku::ui
