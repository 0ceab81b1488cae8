/*
 * Tells whether a platform list can do without a display, and stands in as Qt's message handler
 * while the application is made. The handler is a static function, so it finds its object through
 * current, which allows one PlatformStart at a time. Held messages are replayed in order by the
 * destructor.
 */
#include "DisplayCheck.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace mosaiku::ui {
namespace {

PlatformStart* current = nullptr;

bool NeedsADisplay(const QString& platform) {
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

std::optional<QString> MissingDisplay(const QString& platforms, const QString& x11Display,
                                      const QString& waylandDisplay) {
  if (!x11Display.isEmpty() || !waylandDisplay.isEmpty()) {
    return std::nullopt;
  }
  // One entry that needs no display is enough: "xcb;offscreen" returns nothing, while "xcb:opts"
  // or an empty list gets the message.
  for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (!NeedsADisplay(entry.section(QLatin1Char(':'), 0, 0).trimmed())) {
      return std::nullopt;
    }
  }
  return QStringLiteral(
      "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set); start it "
      "from a desktop session");
}

PlatformStart::PlatformStart(const QString& display)
    : failure_(
          QStringLiteral("mosaiku: cannot open the display \"%1\"\n").arg(display).toLocal8Bit()),
      previous_(nullptr) {
  current = this;
  previous_ = qInstallMessageHandler(&PlatformStart::Handle);
}

PlatformStart::~PlatformStart() {
  // Restored before current is cleared, so Handle does not run with a null current.
  qInstallMessageHandler(previous_);
  current = nullptr;
  for (const HeldMessage& message : held_) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    if (previous_ != nullptr) {
      previous_(message.type, context, message.text);
    } else {
      std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
    }
  }
}

void PlatformStart::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The platform plugin is the only thing whose failure is fatal while the
  // application is made.
  if (type == QtFatalMsg) {
    std::fputs(current->failure_.constData(), stderr);
    std::fflush(stderr);
    // Ends without destructors or stream flushing, hence the fflush; returning would let Qt abort.
    std::_Exit(1);
  }
  // The category is copied because the context's pointer may not outlive this call.
  current->held_.push_back(
      {type, QByteArray(context.category != nullptr ? context.category : "default"), text});
}

}  // namespace mosaiku::ui
