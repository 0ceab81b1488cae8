#pragma once

#include "Platform.h"

namespace mosaiku::ui {

// The real desktop: Qt's message boxes and file dialog, the default URL
// handler, the system locale and the primary screen.
class QtPlatform final : public Platform {
 public:
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                   MessageIcon icon) override;
  bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
  std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                          const OpenDialogSettings& dialog) override;
  void OpenUrl(const QUrl& url) override;
  RegionalTimeSettings TimeSettings() override;
  QTime LocalTime() override;
  QString ExecutableFolder() override;
  QString PageFolder() override;
  int DisplayDepth() override;
};

}  // namespace mosaiku::ui
