#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "FakePlatform.h"
#include "Main.h"
#include "TestImages.h"

using mosaiku::TColor;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

// The window on a screen scaled by two, as on a high-density laptop screen:
// the whole run is scaled (set before the application starts, in main below).
class ScaledScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void pictureIsDrawnAtDevicePixels() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.Image1->devicePixelRatioF(), 2.0);
    // A picture with one pixel per device pixel of the box is shown unchanged:
    // nothing is enlarged, so it is as sharp as the screen allows.
    window.ShowLoadedPicture(DistinctPicture(788, 558), QStringLiteral("/p/sharp.jpg"));
    const QImage painted = window.Image1->grab().toImage();
    QCOMPARE(painted.size(), QSize(788, 558));
    const mosaiku::Picture picture = DistinctPicture(788, 558);
    for (int y = 0; y < 558; ++y) {
      for (int x = 0; x < 788; ++x) {
        const TColor c = picture.Pixel(x, y);
        if (painted.pixel(x, y) !=
            qRgb(mosaiku::RedOf(c), mosaiku::GreenOf(c), mosaiku::BlueOf(c))) {
          QFAIL(qPrintable(QStringLiteral("differs at %1, %2").arg(x).arg(y)));
        }
      }
    }
  }

  // The probe reads the device pixel under the pointer, so half a window
  // pixel on is the next picture pixel.
  void probeReadsTheDevicePixelUnderThePointer_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("whole pixel") << QPointF(10, 3) << QPoint(20, 6);
    QTest::newRow("half pixel right") << QPointF(10.5, 3) << QPoint(21, 6);
    QTest::newRow("half pixel down") << QPointF(10, 3.5) << QPoint(20, 7);
    QTest::newRow("last device pixel") << QPointF(393.5, 278.5) << QPoint(787, 557);
  }

  void probeReadsTheDevicePixelUnderThePointer() {
    QFETCH(QPointF, pointer);
    QFETCH(QPoint, pixel);
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowLoadedPicture(DistinctPicture(788, 558), QStringLiteral("/p/sharp.jpg"));
    QMouseEvent press(QEvent::MouseButtonPress, pointer, window.Image1->mapToGlobal(pointer),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.Image1, &press);
    const TColor c = DistinctPicture(788, 558).Pixel(pixel.x(), pixel.y());
    QCOMPARE(window.Label1->text(), QStringLiteral("Red=%1").arg(mosaiku::RedOf(c)));
    QCOMPARE(window.Label3->text(), QStringLiteral("Green=%1").arg(mosaiku::GreenOf(c)));
    QCOMPARE(window.Label2->text(), QStringLiteral("Blue=%1").arg(mosaiku::BlueOf(c)));
  }
};

int main(int argc, char* argv[]) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  ScaledScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ScaledScreenTest.moc"
