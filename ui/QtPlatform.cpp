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
#include <thread>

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
  return box->exec() == QMessageBox::Yes;
}

std::optional<QString> QtPlatform::ChooseFileToOpen(QWidget* owner,
                                                    const OpenDialogSettings& dialog) {
  QFileDialog fileDialog(owner);
  fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name need not exist; the load then reports that it cannot open it.
  fileDialog.setFileMode(QFileDialog::AnyFile);
  fileDialog.setNameFilters(DialogNameFilters(dialog.Filters));
  fileDialog.setOption(QFileDialog::HideNameFilterDetails);
  if (!dialog.FileName.isEmpty()) {
    fileDialog.selectFile(dialog.FileName);
  }
  if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  // The dialog decodes a name that is not UTF-8 to U+FFFD; the file it showed is found again.
  return WithNativeNames(fileDialog.selectedFiles().constFirst());
}

void QtPlatform::OpenUrl(const QUrl& url, LaunchFailed failed) {
  opener_.Open(url, std::move(failed));
}

void QtPlatform::PutOnClipboard(const ClipboardPage& page) {
  // The bytes as made: Qt converts nothing when a program pastes, so a large
  // page costs the window no time then.
  auto* offered = new QMimeData;
  offered->setData(QStringLiteral("text/html"), page.html);
  offered->setData(QStringLiteral("image/png"), page.png);
  QGuiApplication::clipboard()->setMimeData(offered);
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
    nameFilters << filter.Text + QStringLiteral(" (") + filter.Patterns + QLatin1Char(')');
  }
  return nameFilters;
}

int QtPlatform::DisplayDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->depth() : 32;
}

int QtPlatform::ProcessorCores() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace mosaiku::ui
