/*
 * Checks that StretchToBox maps pixels without smoothing: a picture of the box's own size comes
 * out unchanged, and a tiny one is enlarged into solid blocks.
 */
#include <QTest>

#include "StretchToBox.h"
#include "TestImages.h"
#include "UiTestProgram.h"

using mosaiku::TColor;
using mosaiku::ui::StretchToBox;
using namespace mosaiku::ui::testing_support;

class StretchMappingTest : public QObject {
  Q_OBJECT

 private slots:
  void sameSizePictureIsShownUnchanged() {
    const auto picture = DistinctPicture(394, 279);
    const QImage shown = StretchToBox(picture, QSize(394, 279));
    for (int y = 0; y < 279; ++y) {
      for (int x = 0; x < 394; ++x) {
        const TColor color = picture.Pixel(x, y);
        // qRgb makes a fully opaque value, so the shown pixel must be opaque as well as of the
        // right colour.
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
    // One row of two pixels, three bytes each in the order red, green, blue: pure red, then pure
    // blue.
    const std::uint8_t pixels[] = {255, 0, 0, 0, 0, 255};
    std::copy(std::begin(pixels), std::end(pixels), picture.Row(0));
    const QImage shown = StretchToBox(picture, QSize(5, 2));
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    for (int y = 0; y < 2; ++y) {
      QCOMPARE(shown.pixel(0, y), red);
      // Columns 2 and 3 meet at the colour border, where blending would show first. Rounding x * 2
      // / 5 down gives 0 for column 2 and 1 for column 3.
      QCOMPARE(shown.pixel(2, y), red);
      QCOMPARE(shown.pixel(3, y), blue);
      QCOMPARE(shown.pixel(4, y), blue);
    }
  }
};

MOSAIKU_UI_TEST(StretchMappingTest, None)
#include "StretchMappingTest.moc"
