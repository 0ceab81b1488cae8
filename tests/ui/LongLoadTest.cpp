// A long load keeps the window alive: the photo is decoded while the event
// loop turns, a progress dialog shows and closes by itself, the controls that
// act wait, and until the new photo is whole the old one stays shown, probed
// and exported. A cancelled or failed load, or a window closed meanwhile,
// leaves everything as it was. The tests pace the decode by holding its
// thread after its first rows, so nothing depends on time.
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ColorSwatch.h"
#include "FakePlatform.h"
#include "HeldWork.h"
#include "Main.h"
#include "PathText.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/loading/PictureLoader.h"

using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

constexpr int kOldWidth = 61;
constexpr int kOldHeight = 47;
const QString kOldPath = QStringLiteral("/p/old.jpg");

// The window showing an old photo, with a new one on disk to load.
struct ShownWindow {
  QTemporaryDir folder;
  QString newPhoto = folder.filePath(QStringLiteral("new.jpg"));
  FakePlatform platform;
  TMainFrm window;

  ShownWindow() : window(platform) {
    WriteJpeg(newPhoto, 83, 70, [](int x, int y) { return IndexColor(x, y, 83) ^ 0x404040; });
    platform.executableFolder = folder.path();
    window.ShowLoadedPicture(DistinctPicture(kOldWidth, kOldHeight), kOldPath);
    window.show();
  }

  // Everything a load may change still shows the old photo.
  void ExpectOldPhoto() const {
    QVERIFY(window.Model().Loaded());
    QVERIFY(SamePixels(window.Image1->CurrentPicture(), DistinctPicture(kOldWidth, kOldHeight)));
    QCOMPARE(window.windowTitle(), kOldPath);
    QCOMPARE(window.btConvertToHtml->toolTip().isEmpty(), false);
  }
};

QList<QWidget*> ActingControls(const TMainFrm& window) {
  return {window.btLoad,     window.btConvertToHtml, window.Button1,
          window.tbCellSize, window.TrackBar2,       window.TrackBar3};
}

}  // namespace

class LongLoadTest : public QObject {
  Q_OBJECT

 private slots:
  void windowStaysAliveWhileThePhotoLoads() {
    ShownWindow shown;
    auto& window = shown.window;
    const QString captionBefore = window.windowTitle();
    const std::size_t questionsAtStart = shown.platform.questions.size();
    window.Timer1->setInterval(0);  // a tick at every turn of the loop
    HeldWork held(window.LoadProgressDelay, window.LoadRowsDecoded);

    bool checked = false;
    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      window.StatusBar1->SetPanelText(1, QString());
      QTimer::singleShot(0, &window, [&] {
        const auto resume = qScopeGuard([&] { held.Resume(); });
        const auto* progress = window.findChild<QProgressDialog*>();
        QVERIFY(progress != nullptr && progress->isVisible());
        QVERIFY(!window.StatusBar1->Panel(1)->text().isEmpty());  // the clock ticked
        for (QWidget* control : ActingControls(window)) {
          QVERIFY(!control->isEnabled());
        }
        QCOMPARE(window.windowTitle(), captionBefore);
        shown.ExpectOldPhoto();
        // The old photo is still probed: its first pixel at the box's corner.
        window.Image1MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 0, 0);
        QCOMPARE(window.Shape1->Fill(), mosaiku::ui::SwatchFill(IndexColor(0, 0, kOldWidth)));
        // Neither an export nor a second load starts meanwhile.
        window.btConvertToHtmlClick();
        window.LoadChosenFile(kOldPath);
        QCOMPARE(shown.platform.questions.size(), questionsAtStart);
        QCOMPARE(window.FileName(), shown.newPhoto);
        checked = true;
      });
    });
    window.LoadChosenFile(shown.newPhoto);

    QVERIFY(checked);
    QCOMPARE(window.findChild<QProgressDialog*>(), nullptr);  // closed by itself
    for (QWidget* control : ActingControls(window)) {
      QVERIFY(control->isEnabled());
    }
    QVERIFY(shown.platform.messages.empty());
    QVERIFY(SamePixels(window.Image1->CurrentPicture(),
                       mosaiku::LoadPictureFile(mosaiku::ui::ToPath(shown.newPhoto), 24)));
    QCOMPARE(window.windowTitle(), mosaiku::ui::ShownName(shown.newPhoto));
  }

  // Cancel in the progress dialog: the old photo, caption and Loaded stay;
  // FileName is the chosen file, as for any confirmed open dialog.
  void cancelKeepsTheOldPhoto() {
    ShownWindow shown;
    auto& window = shown.window;
    HeldWork held(window.LoadProgressDelay, window.LoadRowsDecoded);
    bool cancelled = false;
    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      QTimer::singleShot(0, &window, [&] {
        const auto resume = qScopeGuard([&] { held.Resume(); });
        auto* progress = window.findChild<QProgressDialog*>();
        QVERIFY(progress != nullptr);
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        cancel->click();  // as the user does: the dialog's own cancel() would not say so
        cancelled = true;
      });
    });
    shown.platform.fileChoices.push_back(shown.newPhoto);
    window.btLoad->click();

    QVERIFY(cancelled);
    QCOMPARE(window.findChild<QProgressDialog*>(), nullptr);
    QVERIFY(shown.platform.messages.empty());
    shown.ExpectOldPhoto();
    QCOMPARE(window.FileName(), shown.newPhoto);
    QVERIFY(window.btLoad->isEnabled() && window.tbCellSize->isEnabled());
  }

  // A failed load shows the error box of today and changes nothing else.
  void failedLoadKeepsTheOldPhoto() {
    ShownWindow shown;
    auto& window = shown.window;
    const QString text = shown.folder.filePath(QStringLiteral("text.jpg"));
    {
      QFile file(text);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a photo\n");
    }
    shown.platform.fileChoices.push_back(text);
    window.btLoad->click();

    QCOMPARE(shown.platform.messages.size(), std::size_t{1});
    QCOMPARE(shown.platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(shown.platform.messages[0].text, QStringLiteral("JPEG error #53."));
    shown.ExpectOldPhoto();
    QCOMPARE(window.FileName(), text);
    for (QWidget* control : ActingControls(window)) {
      QVERIFY(control->isEnabled());
    }
  }

  // Closing the window stops the load: nothing is shown or asked, and the
  // window closes once the decode has stopped.
  void closingTheWindowEndsTheLoadCleanly() {
    ShownWindow shown;
    auto& window = shown.window;
    HeldWork held(window.LoadProgressDelay, window.LoadRowsDecoded);
    QTimer::singleShot(0, &window, [&] {
      held.WaitUntilHeld();
      const auto resume = qScopeGuard([&] { held.Resume(); });
      QVERIFY(!window.close());  // refused for now: the load stops first
    });
    window.LoadChosenFile(shown.newPhoto);

    QVERIFY(shown.platform.messages.empty());
    shown.ExpectOldPhoto();
    QCoreApplication::processEvents();  // the close waits for the loop
    QVERIFY(!window.isVisible());
  }
};

MOSAIKU_UI_TEST(LongLoadTest, Widgets)
#include "LongLoadTest.moc"
