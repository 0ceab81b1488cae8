#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "Platform.h"

namespace mosaiku::ui {

// Opens URLs with the desktop's opener program (xdg-open), started without a
// shell and without waiting: the target is the program's one argument, so a
// path with spaces, quotes or semicolons arrives whole. The opener's exit is
// watched from the event loop; a program that cannot be started or that exits
// with failure is reported with the last line it wrote to standard error.
class DesktopOpener final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopOpener(QString program = QStringLiteral("xdg-open"));
  // Openers still running are stopped, unreported, so the program never waits
  // for them when it ends (a browser they started goes on).
  ~DesktopOpener() override;

  void Open(const QUrl& url, LaunchFailed failed);

  // True when no opener is running.
  bool Idle() const noexcept { return launches_.empty(); }

 private:
  struct Launch;

  void Finish(Launch* launch, const QString* failure);

  QString program_;
  std::vector<std::unique_ptr<Launch>> launches_;
};

// The argument an opener is given for a URL: a local file as its path, any
// other URL as its text.
QString OpenerArgument(const QUrl& url);

}  // namespace mosaiku::ui
