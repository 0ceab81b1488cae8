#pragma once

#include <QString>
#include <QTime>
#include <QUrl>
#include <optional>

#include "ClockText.h"

class QWidget;

namespace mosaiku::ui {

// What the file-open dialog is asked to show: one filter entry and the name
// that the file-name box starts with (empty at the first load).
struct OpenDialogSettings {
  QString FilterText = QStringLiteral("jpeg( *.jpg)");
  QString FilterPattern = QStringLiteral("*.jpg");
  QString FileName;
};

enum class MessageIcon { None, Error };

// Everything the window asks of the desktop. The window never calls a dialog
// or the shell directly, so tests can hand it a fake that answers at once.
// `owner` is the window a modal box belongs to.
class Platform {
 public:
  virtual ~Platform() = default;

  // A modal box with an OK button.
  virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                           MessageIcon icon) = 0;
  // A modal Yes/No box without an icon; true for Yes.
  virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                                  const OpenDialogSettings& dialog) = 0;
  // Hands the URL to the desktop's default handler; the outcome is not awaited.
  virtual void OpenUrl(const QUrl& url) = 0;

  virtual RegionalTimeSettings TimeSettings() = 0;
  virtual QTime LocalTime() = 0;
  virtual QString ExecutableFolder() = 0;
  // The folder the window's page is written to (see ChoosePageFolder), asked
  // at every export.
  virtual QString PageFolder() = 0;
  // Bits per pixel of the screen.
  virtual int DisplayDepth() = 0;
};

}  // namespace mosaiku::ui
