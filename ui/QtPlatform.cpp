#include "QtPlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include "PageFolder.h"

namespace mosaiku::ui {

void QtPlatform::ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                             MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                  text, QMessageBox::Ok, owner);
  box.exec();
}

bool QtPlatform::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPlatform::ChooseFileToOpen(QWidget* owner,
                                                    const OpenDialogSettings& dialog) {
  QFileDialog fileDialog(owner);
  fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name need not exist; the load then reports that it cannot open it.
  fileDialog.setFileMode(QFileDialog::AnyFile);
  // Qt reads the patterns from the last parentheses; the details are hidden so
  // the entry reads as its own text.
  fileDialog.setNameFilter(dialog.FilterText + QStringLiteral(" (") + dialog.FilterPattern +
                           QLatin1Char(')'));
  fileDialog.setOption(QFileDialog::HideNameFilterDetails);
  if (!dialog.FileName.isEmpty()) {
    fileDialog.selectFile(dialog.FileName);
  }
  if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return fileDialog.selectedFiles().constFirst();
}

void QtPlatform::OpenUrl(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

RegionalTimeSettings QtPlatform::TimeSettings() {
  return TimeSettingsFromLocale(QLocale::system());
}

QTime QtPlatform::LocalTime() {
  return QTime::currentTime();
}

QString QtPlatform::ExecutableFolder() {
  return QCoreApplication::applicationDirPath();
}

QString QtPlatform::PageFolder() {
  return ChoosePageFolder(ExecutableFolder(),
                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

int QtPlatform::DisplayDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->depth() : 32;
}

}  // namespace mosaiku::ui
