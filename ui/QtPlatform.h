#pragma once

#include <QFileDialog>
#include <memory>

#include "DesktopOpener.h"
#include "Platform.h"

namespace mosaiku::ui {

// The real desktop: Qt's message boxes and file dialog, the desktop's opener,
// the system locale and the primary screen. Made after the QApplication.
class QtPlatform final : public Platform {
 public:
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                   MessageIcon icon) override;
  bool AskYesNo(QWidget* owner, const QString& caption, const QString& text,
                DefaultAnswer defaultAnswer) override;
  std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                          const OpenDialogSettings& dialog) override;
  void OpenUrl(const QUrl& url, LaunchFailed failed) override;
  void PutOnClipboard(ClipboardPage page) override;
  std::optional<ClipboardPicture> ReadClipboardPicture() override;
  rules::RegionalTimeSettings TimeSettings() override;
  QTime LocalTime() override;
  QString PageFolder() override;
  int DisplayDepth() override;
  int ProcessorCores() override;

 private:
  DesktopOpener opener_;
};

// The open dialog, set up to show `dialog` and not yet shown.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const OpenDialogSettings& dialog);

// The name filters as QFileDialog takes them. The dialog is told to hide the
// patterns, and it hides the last parenthesis of each, so each entry reads as
// its own text ("jpeg( *.jpg)", "All files (*)").
QStringList DialogNameFilters(const QList<FileFilter>& filters);

}  // namespace mosaiku::ui
