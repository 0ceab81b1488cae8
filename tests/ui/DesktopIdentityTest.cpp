#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include "ApplicationIdentity.h"
#include "DonationPrompt.h"
#include "UiTestProgram.h"

using mosaiku::ui::ApplicationIcon;
using mosaiku::ui::DonationPageAddress;
using mosaiku::ui::SetApplicationIdentity;

namespace {

// One key of the installed desktop entry's [Desktop Entry] group.
QString DesktopEntryValue(const QString& key) {
  QFile entry(QStringLiteral(MOSAIKU_DESKTOP_ENTRY));
  if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
    return {};
  }
  const QString prefix = key + QLatin1Char('=');
  while (!entry.atEnd()) {
    const QString line = QString::fromUtf8(entry.readLine()).trimmed();
    if (line.startsWith(prefix)) {
      return line.mid(prefix.size());
    }
  }
  return {};
}

}  // namespace

// How the desktop recognises the window: its class and icon against the
// desktop entry that the package installs.
class DesktopIdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void theIconComesInEverySizeTheDesktopAsks() {
    const QList<QSize> sizes = ApplicationIcon().availableSizes();
    for (const int edge : {16, 24, 32, 48, 64, 128, 256}) {
      QVERIFY2(sizes.contains(QSize(edge, edge)), qPrintable(QString::number(edge)));
    }
  }

  // Docks group a window under the entry whose StartupWMClass is the window's
  // class, and Wayland compositors by the entry's name.
  void classAndIconMatchTheDesktopEntry() {
    SetApplicationIdentity();
    QCOMPARE(QCoreApplication::applicationName(),
             DesktopEntryValue(QStringLiteral("StartupWMClass")));
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
             QFileInfo(QStringLiteral(MOSAIKU_DESKTOP_ENTRY)).fileName());
    QCOMPARE(DesktopEntryValue(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
    QCOMPARE(QApplication::windowIcon().availableSizes(), ApplicationIcon().availableSizes());
  }

  // Without an address of its own, the prompt's Yes opens the page that comes
  // with the program, at the same place beside bin/ in the build and installed.
  void theDonationPageComesWithTheProgram() {
    const QString address = DonationPageAddress();
    if (address.startsWith(QLatin1String("http"))) {
      QSKIP("built with a donation address of its own");
    }
    QVERIFY2(address.endsWith(QLatin1String("/share/mosaiku/about.html")), qPrintable(address));
    QVERIFY2(QFileInfo(address).isAbsolute() && QFileInfo::exists(address), qPrintable(address));
  }
};

MOSAIKU_UI_TEST(DesktopIdentityTest, Widgets)
#include "DesktopIdentityTest.moc"
