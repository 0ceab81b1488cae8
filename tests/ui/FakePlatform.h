#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "PathText.h"
#include "Platform.h"
#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::ui::testing_support {

// Answers at once and writes down what it was asked, in order, so no test
// ever waits on a real dialog.
class FakePlatform final : public Platform {
 public:
  struct Box {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    DefaultAnswer defaultAnswer = DefaultAnswer::Yes;  // Yes/No boxes only
  };

  // Answers for the Yes/No boxes in turn; No once they run out.
  std::deque<bool> yesNoAnswers;
  // Choices for the open dialog in turn: a path, or nothing for Cancel.
  std::deque<std::optional<QString>> fileChoices;
  rules::RegionalTimeSettings timeSettings;
  QTime localTime{14, 5, 7};
  QString executableFolder;
  // The page goes where rules::ChoosePageFolder sends it between these two folders.
  QString documentsFolder;
  int displayDepth = 24;
  int processorCores = 2;
  // Runs whenever a modal box, the dialog or the shell is about to be used.
  std::function<void()> onDesktopCall;

  std::vector<Box> messages;   // boxes with an OK button (the error box)
  std::vector<Box> questions;  // Yes/No boxes
  std::vector<OpenDialogSettings> dialogs;
  std::vector<QUrl> openedUrls;
  // The failure report of each launch, in order; a test calls one to play an
  // opener that failed.
  std::vector<LaunchFailed> launchFailures;
  // What was put on the clipboard, in order.
  std::vector<ClipboardPage> clipboard;
  // What the clipboard offers a paste: nothing unless a test puts a picture there.
  std::optional<ClipboardPicture> clipboardPicture;
  // "message: ...", "question: <caption>", "dialog", "open: <url>", "clipboard",
  // "clipboard read"
  QStringList log;

  void ShowMessage(QWidget*, const QString& caption, const QString& text,
                   MessageIcon icon) override {
    Touch();
    messages.push_back({caption, text, icon});
    log << QStringLiteral("message: ") + text;
  }

  bool AskYesNo(QWidget*, const QString& caption, const QString& text,
                DefaultAnswer defaultAnswer) override {
    Touch();
    questions.push_back({caption, text, MessageIcon::None, defaultAnswer});
    log << QStringLiteral("question: ") + caption;
    if (yesNoAnswers.empty()) {
      return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }

  std::optional<QString> ChooseFileToOpen(QWidget*, const OpenDialogSettings& dialog) override {
    Touch();
    dialogs.push_back(dialog);
    log << QStringLiteral("dialog");
    if (fileChoices.empty()) {
      return std::nullopt;
    }
    const bool cancelled = !fileChoices.front().has_value();
    const QString path = fileChoices.front().value_or(QString());
    fileChoices.pop_front();
    if (cancelled) {
      return std::nullopt;
    }
    return path;
  }

  void OpenUrl(const QUrl& url, LaunchFailed failed) override {
    Touch();
    openedUrls.push_back(url);
    launchFailures.push_back(std::move(failed));
    log << QStringLiteral("open: ") + url.toString();
  }

  void PutOnClipboard(ClipboardPage page) override {
    clipboard.push_back(std::move(page));
    log << QStringLiteral("clipboard");
  }

  std::optional<ClipboardPicture> ReadClipboardPicture() override {
    log << QStringLiteral("clipboard read");
    return clipboardPicture;
  }

  rules::RegionalTimeSettings TimeSettings() override { return timeSettings; }
  QTime LocalTime() override { return localTime; }
  QString PageFolder() override {
    return ToText(rules::ChoosePageFolder(ToPath(executableFolder), ToPath(documentsFolder)));
  }
  int DisplayDepth() override { return displayDepth; }
  int ProcessorCores() override { return processorCores; }

 private:
  void Touch() {
    if (onDesktopCall) {
      onDesktopCall();
    }
  }
};

}  // namespace mosaiku::ui::testing_support
