#pragma once

#include <QString>
#include <QtMessageHandler>
#include <optional>
#include <vector>

namespace mosaiku::ui {

// Why the window has no display to open, or nothing. Qt draws through X11 or
// Wayland unless `platforms` (QT_QPA_PLATFORM, "name[:options];...") names
// another way (offscreen, vnc, a frame buffer); for those two it needs DISPLAY
// or WAYLAND_DISPLAY. Without any, Qt aborts with advice to reinstall.
std::optional<QString> MissingDisplay(const QString& platforms, const QString& x11Display,
                                      const QString& waylandDisplay);

// While it stands (the application's construction), Qt's fatal failure to
// start its platform plugin (a display that does not answer, say) ends the
// program with status 1 and one line on standard error instead of an abort;
// Qt's other messages wait and are passed on once it is gone.
class PlatformStart {
 public:
  // `display` names the display in the message.
  explicit PlatformStart(const QString& display);
  ~PlatformStart();
  PlatformStart(const PlatformStart&) = delete;
  PlatformStart& operator=(const PlatformStart&) = delete;

 private:
  struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
  };
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

  QByteArray failure_;
  std::vector<HeldMessage> held_;
  QtMessageHandler previous_;
};

}  // namespace mosaiku::ui
