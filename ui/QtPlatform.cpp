#include "QtPlatform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <memory>
#include <thread>

#include "ClipboardPicture.h"
#include "LocaleTimeSettings.h"
#include "MessageBoxes.h"
#include "PathText.h"
#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::ui {

void QtPlatform::ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                             MessageIcon icon) {
  CreateMessageBox(owner, icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                   caption, text, QMessageBox::Ok)
      ->exec();
}

bool QtPlatform::AskYesNo(QWidget* owner, const QString& caption, const QString& text,
                          DefaultAnswer defaultAnswer) {
  const auto box = CreateMessageBox(owner, QMessageBox::NoIcon, caption, text,
                                    QMessageBox::Yes | QMessageBox::No);
  box->setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
  // Anything but Yes, closing the box included, comes back as false, even where Yes is the default
  // button.
  return box->exec() == QMessageBox::Yes;
}

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const OpenDialogSettings& dialog) {
  auto fileDialog = std::make_unique<QFileDialog>(owner);
  // A typed name need not exist; the load then reports that it cannot open it.
  // So Qt's own dialog, set first: the desktops' open dialogs (GTK's, the
  // portal's) take existing files only, whatever the mode.
  fileDialog->setOption(QFileDialog::DontUseNativeDialog);
  fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
  fileDialog->setFileMode(QFileDialog::AnyFile);
  fileDialog->setNameFilters(DialogNameFilters(dialog.Filters));
  fileDialog->setOption(QFileDialog::HideNameFilterDetails);
  if (!dialog.FileName.isEmpty()) {
    fileDialog->selectFile(dialog.FileName);
  }
  return fileDialog;
}

std::optional<QString> QtPlatform::ChooseFileToOpen(QWidget* owner,
                                                    const OpenDialogSettings& dialog) {
  const std::unique_ptr<QFileDialog> fileDialog = MakeOpenDialog(owner, dialog);
  if (fileDialog->exec() != QDialog::Accepted || fileDialog->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  // The dialog decodes a name that is not UTF-8 to U+FFFD; the file it showed is found again.
  return WithNativeNames(fileDialog->selectedFiles().constFirst());
}

void QtPlatform::OpenUrl(const QUrl& url, LaunchFailed failed) {
  opener_.Open(url, std::move(failed));
}

namespace {

// The page on the clipboard, holding its markup as it was made and handing Qt
// a view of it, so a large page is neither copied nor converted, now or when
// a program pastes it.
class PageMimeData final : public QMimeData {
 public:
  explicit PageMimeData(ClipboardPage page) : page_(std::move(page)) {}

  QStringList formats() const override {
    return {QStringLiteral("text/html"), QStringLiteral("image/png")};
  }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (mimeType == QLatin1String("text/html")) {
      return QByteArray::fromRawData(page_.html.data(), static_cast<qsizetype>(page_.html.size()));
    }
    if (mimeType == QLatin1String("image/png")) {
      return page_.png;
    }
    return {};
  }

 private:
  const ClipboardPage page_;
};

}  // namespace

void QtPlatform::PutOnClipboard(ClipboardPage page) {
  QGuiApplication::clipboard()->setMimeData(new PageMimeData(std::move(page)));
}

std::optional<ClipboardPicture> QtPlatform::ReadClipboardPicture() {
  return PictureOnClipboard(QGuiApplication::clipboard()->mimeData());
}

rules::RegionalTimeSettings QtPlatform::TimeSettings() {
  return TimeSettingsFromLocale(QLocale::system());
}

QTime QtPlatform::LocalTime() {
  return QTime::currentTime();
}

QString QtPlatform::PageFolder() {
  return ToText(rules::ChoosePageFolder(
      ToPath(QCoreApplication::applicationDirPath()),
      ToPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))));
}

QStringList DialogNameFilters(const QList<FileFilter>& filters) {
  QStringList nameFilters;
  for (const FileFilter& filter : filters) {
    // Text "All files (*)" with patterns "*" becomes "All files (*) (*)"; hiding the last
    // parenthesis leaves the text as it was.
    nameFilters << filter.Text + QStringLiteral(" (") + filter.Patterns + QLatin1Char(')');
  }
  return nameFilters;
}

int QtPlatform::DisplayDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Qt gives null when no screen is connected; the depth then counts as 32, the fallback
  // RunWindowProgram uses too.
  return screen != nullptr ? screen->depth() : 32;
}

int QtPlatform::ProcessorCores() {
  // hardware_concurrency() may return 0 when the count is unknown, so the result is held to at
  // least 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace mosaiku::ui
