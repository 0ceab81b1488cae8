#include <QTest>
#include <QWindow>
#include <algorithm>

#include "ColorSwatch.h"
#include "FakePlatform.h"
#include "Main.h"
#include "PaintCounter.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/rules/StretchMapping.h"

using mosaiku::CLR_INVALID;
using mosaiku::TColor;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

// A shown window with a fake desktop, driven through its native window so that
// Qt's own mouse grab decides where the events go, as for a real mouse.
class ProbeWindow {
 public:
  ProbeWindow() : window(platform) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  // Box coordinates to the native window's coordinates.
  QPoint At(QPoint box) const { return window.Image1->mapTo(&window, box); }
  QWindow* Native() { return window.windowHandle(); }

  void Press(Qt::MouseButton button, QPoint box) {
    QTest::mousePress(Native(), button, {}, At(box));
  }
  void Release(Qt::MouseButton button, QPoint box) {
    QTest::mouseRelease(Native(), button, {}, At(box));
    // A right press on the picture also opens its menu; dismissed, as with
    // Escape, so the next press reaches the picture and not the menu.
    if (button == Qt::RightButton) {
      window.Image1Menu->close();
    }
  }
  void Move(QPoint box) { QTest::mouseMove(Native(), At(box)); }

  // What the swatch and the three labels show.
  QString Shown() const {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(window.Label1->text(), window.Label3->text(), window.Label2->text(),
             window.Shape1->Fill().name());
  }

  static QString Expected(TColor c) {
    return QStringLiteral("Red=%1 Green=%2 Blue=%3 %4")
        .arg(mosaiku::RedOf(c))
        .arg(mosaiku::GreenOf(c))
        .arg(mosaiku::BlueOf(c))
        .arg(mosaiku::ui::SwatchFill(c).name());
  }

  FakePlatform platform;
  TMainFrm window;
};

// Points of the box: its corners, its centre, and a spread of others.
QList<QPoint> BoxPoints() {
  QList<QPoint> points = {{0, 0}, {393, 0}, {0, 278}, {393, 278}, {197, 139}, {1, 1}, {392, 277}};
  unsigned seed = 12345;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>((seed >> 8) % 394);
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>((seed >> 8) % 279);
    points << QPoint(x, y);
  }
  return points;
}

}  // namespace

class ColorProbeTest : public QObject {
  Q_OBJECT

 private slots:
  void beforeALoadNothingChanges() {
    ProbeWindow probe;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      probe.Press(button, {100, 100});
      probe.Move({120, 130});
      probe.Release(button, {120, 130});
    }
    QCOMPARE(probe.window.Label1->text(), QStringLiteral("Red"));
    QCOMPARE(probe.window.Label3->text(), QStringLiteral("Green"));
    QCOMPARE(probe.window.Label2->text(), QStringLiteral("Blue"));
    QCOMPARE(probe.window.Shape1->Fill(), QColor(Qt::white));
  }

  // The probe reads the pixel that is painted under the pointer, for pictures
  // the size of the box, smaller and far larger.
  void probedColourIsThePaintedColour_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QPoint>("anchorBox");    // a box point ...
    QTest::addColumn<QPoint>("anchorPixel");  // ... and the picture pixel it must show
    QTest::newRow("394 x 279") << QSize(394, 279) << QPoint(393, 278) << QPoint(393, 278);
    QTest::newRow("100 x 50") << QSize(100, 50) << QPoint(4, 6) << QPoint(1, 1);
    QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QPoint(393, 278) << QPoint(3989, 2989);
  }

  void probedColourIsThePaintedColour() {
    QFETCH(QSize, pictureSize);
    QFETCH(QPoint, anchorBox);
    QFETCH(QPoint, anchorPixel);
    ProbeWindow probe;
    const mosaiku::Picture picture = DistinctPicture(pictureSize.width(), pictureSize.height());
    const TColor anchor = picture.Pixel(anchorPixel.x(), anchorPixel.y());
    probe.window.ShowLoadedPicture(DistinctPicture(pictureSize.width(), pictureSize.height()),
                                   QStringLiteral("/pictures/synthetic.jpg"));
    const QImage painted = probe.window.Image1->grab().toImage();

    for (const QPoint box : BoxPoints()) {
      probe.Press(Qt::LeftButton, box);
      probe.Release(Qt::LeftButton, box);
      const QRgb shown = painted.pixel(box);
      const TColor paintedColor =
          mosaiku::MakeColor(uint8_t(qRed(shown)), uint8_t(qGreen(shown)), uint8_t(qBlue(shown)));
      QCOMPARE(probe.Shown(), ProbeWindow::Expected(paintedColor));
    }

    probe.Press(Qt::LeftButton, anchorBox);
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(anchor));
    if (pictureSize == QSize(394, 279)) {
      // The box and the picture are one: every probe reads the pixel itself.
      for (const QPoint box : BoxPoints()) {
        probe.Press(Qt::RightButton, box);
        QCOMPARE(probe.Shown(), ProbeWindow::Expected(picture.Pixel(box.x(), box.y())));
        probe.Release(Qt::RightButton, box);
      }
    }
  }

  // The left press holds the mouse, so a drag keeps probing past every edge;
  // outside the box there is no picture, which reads as the invalid colour.
  void dragPastEachEdge_data() {
    QTest::addColumn<QPoint>("outside");
    QTest::newRow("left") << QPoint(-1, 140);
    QTest::newRow("far left") << QPoint(-300, 140);
    QTest::newRow("top") << QPoint(200, -1);
    QTest::newRow("right") << QPoint(394, 140);
    QTest::newRow("far right") << QPoint(900, 140);
    QTest::newRow("bottom") << QPoint(200, 279);
    QTest::newRow("bottom right, past the window") << QPoint(700, 400);
  }

  void dragPastEachEdge() {
    QFETCH(QPoint, outside);
    ProbeWindow probe;
    const mosaiku::Picture picture = DistinctPicture(1000, 700);
    probe.window.ShowLoadedPicture(DistinctPicture(1000, 700), QStringLiteral("/p/big.jpg"));
    auto colorAtBox = [&](QPoint box) {
      return picture.Pixel(mosaiku::rules::BoxToPicture(box.x(), 1000, 394),
                           mosaiku::rules::BoxToPicture(box.y(), 700, 279));
    };

    probe.Press(Qt::LeftButton, {200, 140});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(colorAtBox({200, 140})));
    probe.Move({390, 270});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(colorAtBox({390, 270})));
    probe.Move(outside);
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(CLR_INVALID));
    QCOMPARE(probe.Shown(), QStringLiteral("Red=255 Green=255 Blue=255 #000000"));
    // Back inside, still held: probing goes on.
    probe.Move({5, 5});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(colorAtBox({5, 5})));
    probe.Release(Qt::LeftButton, {5, 5});
    // Released: moving over the box no longer probes.
    probe.Move({300, 200});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(colorAtBox({5, 5})));
  }

  void rightButtonProbesOnPressButNotOnMove() {
    ProbeWindow probe;
    const mosaiku::Picture picture = DistinctPicture(394, 279);
    probe.window.ShowLoadedPicture(DistinctPicture(394, 279), QStringLiteral("/p/a.jpg"));
    probe.Press(Qt::RightButton, {10, 20});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(picture.Pixel(10, 20)));
    probe.Move({50, 60});
    probe.Move({-5, 60});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(picture.Pixel(10, 20)));
    probe.Release(Qt::RightButton, {-5, 60});

    // The middle button the same; with the left button also held, moves probe.
    probe.Press(Qt::MiddleButton, {30, 30});
    probe.Move({31, 31});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(picture.Pixel(30, 30)));
    probe.Press(Qt::LeftButton, {31, 31});
    probe.Move({40, 41});
    QCOMPARE(probe.Shown(), ProbeWindow::Expected(picture.Pixel(40, 41)));
  }

  // Probing touches the swatch and the labels only; the picture box is never
  // repainted, however many moves a drag makes.
  void probingNeverRepaintsThePicture() {
    ProbeWindow probe;
    probe.window.ShowLoadedPicture(DistinctPicture(4000, 3000), QStringLiteral("/p/big.jpg"));
    QCoreApplication::processEvents();
    PaintCounter counter;
    probe.window.Image1->installEventFilter(&counter);
    probe.Press(Qt::LeftButton, {10, 10});
    for (int step = 0; step < 50; ++step) {
      probe.Move({10 + 7 * step, 10 + 5 * step});
      QCoreApplication::processEvents();
    }
    probe.Release(Qt::LeftButton, {360, 260});
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    QVERIFY(probe.window.Label1->text().startsWith(QStringLiteral("Red=")));
  }

  void labelsReadRedGreenBlueFromLeftToRight() {
    ProbeWindow probe;
    probe.window.ShowLoadedPicture(DistinctPicture(394, 279), QStringLiteral("/p/a.jpg"));
    probe.Press(Qt::LeftButton, {300, 200});
    QList<QLabel*> labels = {probe.window.Label1, probe.window.Label2, probe.window.Label3};
    std::sort(labels.begin(), labels.end(),
              [](QLabel* a, QLabel* b) { return a->geometry().left() < b->geometry().left(); });
    QVERIFY(labels[0]->text().startsWith(QStringLiteral("Red=")));
    QVERIFY(labels[1]->text().startsWith(QStringLiteral("Green=")));
    QVERIFY(labels[2]->text().startsWith(QStringLiteral("Blue=")));
    for (QLabel* label : labels) {
      QCOMPARE(label->geometry().top(), 45);
    }
  }
};

MOSAIKU_UI_TEST(ColorProbeTest, Widgets)
#include "ColorProbeTest.moc"
