/*
 * Checks the arithmetic that ties window positions to picture pixels, mostly through data tables
 * with the expected numbers in each row. BoxToPicture is tried first on chosen values and then
 * over whole boxes, for order, gaps and ends. DeviceSpanOf supplies the spans that
 * DevicePixelInSpan is tested with, so a change in the former can show up in the latter's rows
 * too. The last two tests stretch real pixels with StretchToBox and compare colours, at equal size
 * and enlarged. No test depends on state left by another.
 */
#include <QTest>

#include "StretchMapping.h"
#include "TestImages.h"
#include "UiTestProgram.h"

using mosaiku::TColor;
using mosaiku::ui::BoxToPicture;
using mosaiku::ui::DevicePixelInSpan;
using mosaiku::ui::DeviceSpan;
using mosaiku::ui::DeviceSpanOf;
using mosaiku::ui::StretchToBox;
using namespace mosaiku::ui::testing_support;

class StretchMappingTest : public QObject {
  Q_OBJECT

 private slots:
  void boxToPicture_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("pictureLength");
    QTest::addColumn<int>("boxLength");
    QTest::addColumn<int>("expected");

    QTest::newRow("same size, first") << 0 << 394 << 394 << 0;
    QTest::newRow("same size, last") << 393 << 394 << 394 << 393;
    QTest::newRow("same size, beyond") << 394 << 394 << 394 << 394;
    QTest::newRow("same size, left of box") << -1 << 394 << 394 << -1;
    // The result is box * pictureLength / boxLength rounded down: 3 * 100 / 394 is 0.76 and gives
    // 0, while 4 * 100 / 394 is 1.02 and gives 1.
    QTest::newRow("upscale, floor not round") << 3 << 100 << 394 << 0;
    QTest::newRow("upscale, next column") << 4 << 100 << 394 << 1;
    QTest::newRow("upscale, last") << 393 << 100 << 394 << 99;
    QTest::newRow("upscale, one past the box") << 394 << 100 << 394 << 100;
    QTest::newRow("upscale, just left of box") << -1 << 100 << 394 << -1;
    QTest::newRow("downscale, last") << 393 << 4000 << 394 << 3989;
    QTest::newRow("downscale, far right") << 5000 << 4000 << 394 << 50761;
    // Rounding goes towards minus infinity, not zero: -20000000 / 394 is about -50761.4 and gives
    // -50762.
    QTest::newRow("downscale, far left") << -5000 << 4000 << 394 << -50762;
    QTest::newRow("huge picture, no overflow") << 278 << 60000 << 279 << 59784;
    // With no box to divide by, the answer is -1, which lies outside every picture.
    QTest::newRow("empty box") << 0 << 100 << 0 << -1;
  }

  void boxToPicture() {
    QFETCH(int, box);
    QFETCH(int, pictureLength);
    QFETCH(int, boxLength);
    QFETCH(int, expected);
    QCOMPARE(BoxToPicture(box, pictureLength, boxLength), expected);
  }

  // Qt paints a box from the device pixel nearest its scaled edge to the one
  // nearest its scaled far edge, halves rounded up.
  void deviceSpanOf_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("ratio 1") << 175 << 394 << 1.0 << 175 << 394;
    QTest::newRow("ratio 2") << 175 << 394 << 2.0 << 350 << 788;
    // Both edges are rounded, not the length: 175 * 1.25 = 218.75 gives 219, the far edge 569 *
    // 1.25 = 711.25 gives 711, and the count is 492. Rounding 394 * 1.25 = 492.5 by itself would
    // give 493.
    QTest::newRow("ratio 1.25, across") << 175 << 394 << 1.25 << 219 << 492;
    QTest::newRow("ratio 1.25, down") << 0 << 279 << 1.25 << 0 << 349;
    QTest::newRow("ratio 1.5, across") << 175 << 394 << 1.5 << 263 << 591;
    QTest::newRow("ratio 1.5, down") << 0 << 279 << 1.5 << 0 << 419;
  }

  void deviceSpanOf() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(double, ratio);
    QFETCH(int, first);
    QFETCH(int, count);
    const DeviceSpan span = DeviceSpanOf(start, length, ratio);
    QCOMPARE(span.First, first);
    QCOMPARE(span.Count, count);
  }

  // A pointer on device pixel n arrives as n / ratio in window pixels.
  void devicePixelInSpan_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("expected");
    const DeviceSpan ratio125 = DeviceSpanOf(175, 394, 1.25);
    QTest::newRow("ratio 1, whole pixel") << 180.0 << 1.0 << 5;
    QTest::newRow("ratio 1, a fraction is floored") << 180.7 << 1.0 << 5;
    QTest::newRow("ratio 2, odd device pixel") << 301.0 / 2 << 2.0 << 301 - 350;
    QTest::newRow("ratio 2, last device pixel") << 1137.0 / 2 << 2.0 << 787;
    QTest::newRow("ratio 1.25, first device pixel") << 219.0 / 1.25 << 1.25 << 0;
    QTest::newRow("ratio 1.25, device pixel before") << 218.0 / 1.25 << 1.25 << -1;
    QTest::newRow("ratio 1.25, last device pixel") << 710.0 / 1.25 << 1.25 << ratio125.Count - 1;
    // Dividing by 1.5 and multiplying back can land just under 223, where plain flooring would
    // give 222; a tiny shortfall must still count as pixel 223, hence 223 - 263 = -40.
    QTest::newRow("ratio 1.5, a hair below n") << 223.0 / 1.5 << 1.5 << 223 - 263;
    // The device pixel is held within plus or minus 2^24 before the span's start, 350 at ratio 2,
    // is taken away.
    QTest::newRow("far outside, no overflow") << 1e12 << 2.0 << (1 << 24) - 350;
    QTest::newRow("far left, no overflow") << -1e12 << 2.0 << -(1 << 24) - 350;
  }

  void devicePixelInSpan() {
    QFETCH(double, position);
    QFETCH(double, ratio);
    QFETCH(int, expected);
    QCOMPARE(DevicePixelInSpan(position, DeviceSpanOf(175, 394, ratio), ratio), expected);
  }

  // Inside the box the mapping climbs step by step and reaches every picture
  // column when the picture is narrower than the box, and never leaves the
  // picture; one step outside the box lands outside the picture.
  void mappingCoversThePicture_data() {
    QTest::addColumn<int>("pictureLength");
    QTest::addColumn<int>("boxLength");
    for (const int length : {1, 2, 39, 100, 279, 394, 395, 1000, 4000}) {
      QTest::addRow("%d onto 394", length) << length << 394;
      QTest::addRow("%d onto 279", length) << length << 279;
    }
  }

  void mappingCoversThePicture() {
    QFETCH(int, pictureLength);
    QFETCH(int, boxLength);
    int previous = BoxToPicture(0, pictureLength, boxLength);
    QCOMPARE(previous, 0);
    for (int box = 1; box < boxLength; ++box) {
      const int current = BoxToPicture(box, pictureLength, boxLength);
      QVERIFY(current >= previous);
      if (pictureLength <= boxLength) {
        // Applies only when the box has at least one pixel per picture column; 4000 onto 394 has
        // to skip columns.
        QVERIFY2(current - previous <= 1, "a picture column is skipped");
      }
      previous = current;
    }
    // The last box pixel shows the last picture pixel, or one of the last
    // few that share its box pixel when the picture is wider than the box.
    const int pictureStep = (pictureLength + boxLength - 1) / boxLength;
    QVERIFY(previous >= pictureLength - pictureStep);
    QVERIFY(previous < pictureLength);
    QVERIFY(BoxToPicture(boxLength, pictureLength, boxLength) >= pictureLength);
    // A picture 1 wide in a box 394 wide gives -1 / 394, which plain integer division would turn
    // into 0, a real column.
    QVERIFY(BoxToPicture(-1, pictureLength, boxLength) < 0);
  }

  void sameSizePictureIsShownUnchanged() {
    // 394 * 279 is 109926 pixels, below 2^24, so each has its own colour and any shifted or
    // swapped pixel shows.
    const auto picture = DistinctPicture(394, 279);
    const QImage shown = StretchToBox(picture, QSize(394, 279));
    for (int y = 0; y < 279; ++y) {
      for (int x = 0; x < 394; ++x) {
        const TColor color = picture.Pixel(x, y);
        if (shown.pixel(x, y) !=
            qRgb(mosaiku::RedOf(color), mosaiku::GreenOf(color), mosaiku::BlueOf(color))) {
          QFAIL(qPrintable(QStringLiteral("differs at %1, %2").arg(x).arg(y)));
        }
      }
    }
  }

  void smallPictureIsBlownUpWithoutSmoothing() {
    // 2 x 1 onto 5 x 2: columns 0..2 show pixel 0, 3..4 pixel 1; no blend.
    auto picture = mosaiku::Picture::CreateRgb(2, 1);
    const std::uint8_t pixels[] = {255, 0, 0, 0, 0, 255};
    std::copy(std::begin(pixels), std::end(pixels), picture.Row(0));
    const QImage shown = StretchToBox(picture, QSize(5, 2));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    for (int y = 0; y < 2; ++y) {
      QCOMPARE(shown.pixel(0, y), red);
      QCOMPARE(shown.pixel(2, y), red);
      QCOMPARE(shown.pixel(3, y), blue);
      QCOMPARE(shown.pixel(4, y), blue);
    }
  }
};

MOSAIKU_UI_TEST(StretchMappingTest, None)
#include "StretchMappingTest.moc"
