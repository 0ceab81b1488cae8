/*
 * Turns a target into a URL, hands it to the platform and shows an error box if the launch fails.
 */
#include "ShellLaunch.h"

#include "ErrorBox.h"
#include "Platform.h"

namespace mosaiku::ui {

QUrl ShellUrl(const QString& target) {
  if (target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    return QUrl(target);
  }
  return QUrl::fromLocalFile(target);
}

std::string LaunchFailureText(const QString& target, const QString& reason) {
  QString text = QStringLiteral("Cannot open \"%1\" in the browser.").arg(target);
  if (!reason.isEmpty()) {
    text += QLatin1Char(' ') + reason;
  }
  return text.toStdString();
}

void OpenInShell(Platform& platform, const QString& target) {
  // `target` is copied because the callback can outlast this call; `platform` is only referenced
  // and must still exist then.
  platform.OpenUrl(ShellUrl(target), [&platform, target](const QString& reason) {
    // The report arrives from the event loop, outside any handler's guard.
    RunGuarded(platform, nullptr,
               [&] { ShowErrorBox(platform, nullptr, LaunchFailureText(target, reason)); });
  });
}

}  // namespace mosaiku::ui
