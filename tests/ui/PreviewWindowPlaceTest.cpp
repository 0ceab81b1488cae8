/*
 * Checks where the preview window is put beside the main window, first as pure rectangle
 * arithmetic and then with real windows. The rows of frames_data show the order of preference:
 * right of the main window, left of it, below it, and last over it but clear of the track bars. In
 * each case the frame must lie within the available screen area and leave the track bars
 * uncovered.
 */
#include <QScreen>
#include <QTest>

#include "FakePlatform.h"
#include "Main.h"
#include "PreviewWindowPlace.h"
#include "UiTestProgram.h"

using mosaiku::ui::PreviewWindowFrame;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::testing_support::FakePlatform;

class PreviewWindowPlaceTest : public QObject {
  Q_OBJECT

 private slots:
  // A main window's frame of 582 x 330 with its track bars at its left, and a
  // preview's of 766 x 590.
  void frames_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("right") << QRect(0, 0, 1920, 1050) << QPoint(10, 40) << QRect(592, 40, 766, 590);
    // At y = 700 the frame would end at 1290, so it moves up to 1050 - 590 = 460.
    QTest::newRow("right, raised to stay on the screen")
        << QRect(0, 0, 1920, 1050) << QPoint(10, 700) << QRect(592, 460, 766, 590);
    QTest::newRow("right, on a screen beside another")
        << QRect(1920, 30, 1920, 1050) << QPoint(1930, 0) << QRect(2512, 30, 766, 590);
    // On the right it would end at 1300 + 582 + 766 = 2648, past 1920; on the left it starts at
    // 1300 - 766 = 534.
    QTest::newRow("left, no room on the right")
        << QRect(0, 0, 1920, 1050) << QPoint(1300, 40) << QRect(534, 40, 766, 590);
    QTest::newRow("below, no room on either side")
        << QRect(0, 0, 1280, 1024) << QPoint(400, 40) << QRect(400, 370, 766, 590);
    QTest::newRow("below, moved left to stay on the screen")
        << QRect(0, 0, 1280, 1024) << QPoint(600, 40) << QRect(514, 370, 766, 590);
    QTest::newRow("over the main window, right of its track bars")
        << QRect(0, 0, 1024, 768) << QPoint(0, 0) << QRect(172, 0, 766, 590);
    // The track bars end at 4 + 168 = 172, which leaves 800 - 172 = 628 of the 766 pixels wanted.
    QTest::newRow("smaller, right of the track bars")
        << QRect(0, 0, 800, 600) << QPoint(0, 0) << QRect(172, 0, 628, 590);
  }

  void frames() {
    QFETCH(QRect, available);
    QFETCH(QPoint, mainAt);
    QFETCH(QRect, expected);
    const QRect mainFrame(mainAt, QSize(582, 330));
    const QRect trackBars(mainAt + QPoint(4, 140), QSize(168, 136));
    const QRect frame = PreviewWindowFrame(mainFrame, {766, 590}, available, trackBars);
    QCOMPARE(frame, expected);
    QVERIFY(available.contains(frame));
    QVERIFY(!frame.intersects(trackBars));
  }

  // The preview the window opens stands on the screen, clear of the track bars.
  void openedPreviewLeavesTheTrackBarsFree() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.OpenPagePreview();
    QWidget* preview = window.OpenedPagePreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect frame = preview->frameGeometry();
    QVERIFY(window.screen()->availableGeometry().contains(frame));
    for (const QSlider* bar : {window.tbCellSize, window.TrackBar2, window.TrackBar3}) {
      // A slider's own position is relative to its parent, while frameGeometry is in screen
      // coordinates, so the slider's corner is mapped to the screen before comparing.
      QVERIFY(!frame.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    }
  }
};

MOSAIKU_UI_TEST(PreviewWindowPlaceTest, Widgets)
#include "PreviewWindowPlaceTest.moc"
