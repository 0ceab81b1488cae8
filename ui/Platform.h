#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include "mosaiku/form/FormView.h"
#include "mosaiku/rules/ClockText.h"
#include "mosaiku/rules/FileFilters.h"

class QWidget;

namespace mosaiku::ui {

// One entry of the open dialog's filter list as Qt's dialog takes it: the text
// the list shows and the file-name patterns it lets through, separated by spaces.
struct FileFilter {
  QString Text;
  QString Patterns;
};

// The filters the open dialog offers (rules::PictureFileFilters), the first one
// selected. Each pattern matches its ending in any case, whatever the dialog.
QList<FileFilter> PictureFileFilters();
QList<FileFilter> PictureFileFilters(const std::vector<rules::FileFilter>& filters);

// What the file-open dialog is asked to show: its filters and the name that
// the file-name box starts with (empty at the first load).
struct OpenDialogSettings {
  QList<FileFilter> Filters = PictureFileFilters();
  QString FileName;
};

// The form's own: a box's icon, and the button of a Yes/No box that Enter
// presses (Escape and the close box always answer No).
using form::DefaultAnswer;
using form::MessageIcon;

// Told, on the window's thread, that the desktop could not open a target, with
// the opener's own reason (empty when it gave none).
using LaunchFailed = std::function<void(const QString& reason)>;

// The page as the clipboard offers it: its markup (text/html, UTF-8) for mail
// and documents, and its picture (image/png) for everything else. The markup
// stays as it was made: a page of hundreds of MB is never copied on its way.
struct ClipboardPage {
  std::string html;
  QByteArray png;
};

// What the clipboard holds that loads as a picture: a copied file (a file
// manager's copy), or a picture's bytes as the program that copied it
// encoded them, with their MIME type.
struct ClipboardPicture {
  QString file;
  QByteArray bytes;
  QString type;
};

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
  virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text,
                        DefaultAnswer defaultAnswer) = 0;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                                  const OpenDialogSettings& dialog) = 0;
  // Hands the URL to the desktop's opener and returns at once; nothing waits
  // for the browser. When the opener cannot be started or reports failure,
  // `failed` is called later from the event loop.
  virtual void OpenUrl(const QUrl& url, LaunchFailed failed) = 0;

  // Puts the page on the clipboard in place of what it held.
  virtual void PutOnClipboard(ClipboardPage page) = 0;
  // The picture on the clipboard (PictureOnClipboard), or nothing.
  virtual std::optional<ClipboardPicture> ReadClipboardPicture() = 0;

  virtual rules::RegionalTimeSettings TimeSettings() = 0;
  virtual QTime LocalTime() = 0;
  // The folder the window's page is written to (see rules::ChoosePageFolder), asked
  // at every export.
  virtual QString PageFolder() = 0;
  // Bits per pixel of the screen.
  virtual int DisplayDepth() = 0;
  // The processor cores the window's own work may use.
  virtual int ProcessorCores() = 0;
};

}  // namespace mosaiku::ui
