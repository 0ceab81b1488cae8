// A long export keeps the window alive: the event loop turns while the page
// is written, a progress dialog shows and closes by itself, nothing can start
// a second export, and closing the window ends the export cleanly. The tests
// pace the export by holding its thread at a row, so nothing depends on time.
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "FakePlatform.h"
#include "HeldWork.h"
#include "Main.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/core/HtmlTable.h"

using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

constexpr int kWidth = 61;
constexpr int kHeight = 47;

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

std::string ExpectedPage(const mosaiku::TableSettings& settings) {
  std::ostringstream page;
  mosaiku::WriteHtmlTable(DistinctPicture(kWidth, kHeight), settings, page);
  return page.str();
}

// The window with a photo loaded, shown (its start-up prompt answered), its
// page going to `folder`.
struct ShownWindow {
  FakePlatform platform;
  TMainFrm window;

  explicit ShownWindow(const QString& folder) : window(platform) {
    platform.executableFolder = folder;
    window.ShowLoadedPicture(DistinctPicture(kWidth, kHeight), QStringLiteral("/p/a.jpg"));
    window.show();
  }
};

}  // namespace

class LongExportTest : public QObject {
  Q_OBJECT

 private slots:
  void windowStaysAliveWhileThePageIsWritten() {
    QTemporaryDir folder;
    ShownWindow shown(folder.path());
    auto& [platform, window] = shown;
    const std::size_t questionsAtStart = platform.questions.size();
    window.Timer1->setInterval(0);  // a tick at every turn of the loop
    HeldWork held(window.ExportProgressDelay, window.ExportRowWritten);

    bool checked = false;
    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      window.StatusBar1->SetPanelText(1, QString());
      // Seen at a later turn of the loop, while the export is still held.
      QTimer::singleShot(0, &window, [&] {
        // Let go of the export however the checks end.
        const auto resume = qScopeGuard([&] { held.Resume(); });
        const auto* progress = window.findChild<QProgressDialog*>();
        QVERIFY(progress != nullptr && progress->isVisible());
        QVERIFY(!window.StatusBar1->Panel(1)->text().isEmpty());  // the clock ticked
        for (QWidget* control :
             QList<QWidget*>{window.btLoad, window.btConvertToHtml, window.Button1,
                             window.tbCellSize, window.TrackBar2, window.TrackBar3}) {
          QVERIFY(!control->isEnabled());
        }
        window.btConvertToHtmlClick();  // Alt+V or a queued click: no second export
        QCOMPARE(platform.questions.size(), questionsAtStart);
        checked = true;
      });
    });
    window.btConvertToHtml->click();

    QVERIFY(checked);
    QCOMPARE(window.findChild<QProgressDialog*>(), nullptr);  // closed by itself
    QVERIFY(window.btConvertToHtml->isEnabled() && window.tbCellSize->isEnabled());
    QCOMPARE(platform.questions.size(), questionsAtStart + 1);
    QVERIFY(platform.messages.empty());
    QCOMPARE(ReadAll(folder.filePath(QStringLiteral("Photo.html"))).toStdString(),
             ExpectedPage({1, 0, 0}));
    QCOMPARE(FilesIn(folder.path()), QStringList{QStringLiteral("Photo.html")});
  }

  // Closing the window stops the export: the previous page stays as it was,
  // no temporary file is left, nothing is asked, and the window closes.
  void closingTheWindowEndsTheExportCleanly() {
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("Photo.html"));
    {
      QFile previous(page);
      QVERIFY(previous.open(QIODevice::WriteOnly));
      previous.write("the previous page");
    }
    ShownWindow shown(folder.path());
    auto& [platform, window] = shown;
    const std::size_t questionsAtStart = platform.questions.size();
    HeldWork held(window.ExportProgressDelay, window.ExportRowWritten);

    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      const auto resume = qScopeGuard([&] { held.Resume(); });
      QVERIFY(!window.close());  // refused for now: the export stops first
    });
    window.btConvertToHtml->click();

    QCOMPARE(platform.questions.size(), questionsAtStart);
    QVERIFY(platform.messages.empty());
    QCOMPARE(ReadAll(page), QByteArray("the previous page"));
    QCOMPARE(FilesIn(folder.path()), QStringList{QStringLiteral("Photo.html")});
    QCoreApplication::processEvents();  // the close waits for the loop
    QVERIFY(!window.isVisible());
  }

  // A quick export shows no dialog and writes the same page.
  void quickExportShowsNoDialog() {
    QTemporaryDir folder;
    ShownWindow shown(folder.path());
    auto& [platform, window] = shown;
    window.ExportProgressDelay = std::chrono::hours(1);
    bool dialogSeen = false;
    QTimer::singleShot(0, &window,
                       [&] { dialogSeen = window.findChild<QProgressDialog*>() != nullptr; });
    window.tbCellSize->setValue(3);
    window.btConvertToHtml->click();
    QVERIFY(!dialogSeen);
    QCOMPARE(ReadAll(folder.filePath(QStringLiteral("Photo.html"))).toStdString(),
             ExpectedPage({3, 0, 0}));
  }
};

MOSAIKU_UI_TEST(LongExportTest, Widgets)
#include "LongExportTest.moc"
