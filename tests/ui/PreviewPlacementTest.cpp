/*
 * Checks the arithmetic that sizes a page for the preview, positions it and maps viewport pixels
 * back to page pixels, without creating a widget. Scaled lengths, fitted placements and scrolled
 * placements are compared with expected numbers and also tried through the pixel mapping, so the
 * drawn size and the lookup must agree on where the page ends. Qt Test calls a slot once per row
 * of the slot with the same name and a `_data` suffix, which supplies the values read by QFETCH.
 */
#include <QTest>
#include <cmath>

#include "PreviewPlacement.h"
#include "UiTestProgram.h"

using mosaiku::PageGeometry;
using mosaiku::ui::FitPlacement;
using mosaiku::ui::PagePoint;
using mosaiku::ui::PagePointAt;
using mosaiku::ui::PreviewPlacement;
using mosaiku::ui::ScaledLength;
using mosaiku::ui::ScrolledPlacement;

namespace {

PageGeometry PageOf(std::int64_t width, std::int64_t height) {
  PageGeometry page;
  page.pageWidth = width;
  page.pageHeight = height;
  return page;
}

// True when output pixel `last` shows the page and the one after it would not.
bool EndsThePage(std::int64_t last, std::int64_t pageLength, double scale) {
  mosaiku::PageView view;
  view.scale = scale;
  // Both halves are needed: a scaled length that is too long fails the first, one that is too
  // short fails the second.
  return view.PageX(last) < pageLength && view.PageX(last + 1) >= pageLength;
}

}  // namespace

// Where the preview puts the page in its viewport, and which page pixel each
// viewport pixel shows.
class PreviewPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void scaledLengthEndsOnThePage_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<double>("scale");
    QTest::addColumn<qint64>("scaled");
    QTest::newRow("1:1") << qint64(101) << 1.0 << qint64(101);
    QTest::newRow("scaled by two") << qint64(101) << 2.0 << qint64(202);
    // 101 * 1.25 is 126.25 and gives 126 pixels, so output pixel 125 must still map below 101 and
    // pixel 126 to 101 or beyond.
    QTest::newRow("scaled by 1.25") << qint64(101) << 1.25 << qint64(126);
    QTest::newRow("a third") << qint64(1000) << 1.0 / 3 << qint64(333);
    QTest::newRow("a tall page fitted") << qint64(186016) << 600.0 / 186016 << qint64(600);
  }

  void scaledLengthEndsOnThePage() {
    QFETCH(qint64, length);
    QFETCH(double, scale);
    QFETCH(qint64, scaled);
    QCOMPARE(ScaledLength(length, scale), scaled);
    QVERIFY(EndsThePage(scaled - 1, length, scale));
  }

  void fitKeepsProportionsAndCentres_data() {
    QTest::addColumn<qint64>("pageWidth");
    QTest::addColumn<qint64>("pageHeight");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("wide page") << qint64(6016) << qint64(4016) << QSize(800, 600)
                               << QSize(800, 534);
    // The height limits the scale to 600 / 916, and 316 times that is just under 207, so cutting
    // off the fraction would lose a column.
    QTest::newRow("tall page") << qint64(316) << qint64(916) << QSize(800, 600) << QSize(207, 600);
    QTest::newRow("small page enlarged")
        << qint64(77) << qint64(59) << QSize(800, 600) << QSize(783, 600);
    QTest::newRow("one pixel") << qint64(1) << qint64(1) << QSize(3, 2) << QSize(2, 2);
  }

  void fitKeepsProportionsAndCentres() {
    QFETCH(qint64, pageWidth);
    QFETCH(qint64, pageHeight);
    QFETCH(QSize, viewport);
    QFETCH(QSize, drawn);
    const PreviewPlacement fit = FitPlacement(PageOf(pageWidth, pageHeight), viewport);
    QCOMPARE(QSize(fit.view.width, fit.view.height), drawn);
    // The integer division puts an odd leftover pixel on the right or bottom: 800 - 783 leaves 17,
    // so the page starts at x = 8.
    QCOMPARE(fit.origin, QPoint((viewport.width() - drawn.width()) / 2,
                                (viewport.height() - drawn.height()) / 2));
    // From the page's first pixels to its last.
    const PagePoint first = *PagePointAt(fit, fit.origin);
    // Enlarged, the first output pixel has to show page pixel 0; shrunk, it may show a later one,
    // as long as that lies less than one output pixel into the page.
    QVERIFY(first.x * fit.view.scale < 1 && first.y * fit.view.scale < 1);
    QVERIFY(EndsThePage(drawn.width() - 1, pageWidth, fit.view.scale));
    QVERIFY(EndsThePage(drawn.height() - 1, pageHeight, fit.view.scale));
    QVERIFY(!PagePointAt(fit, fit.origin - QPoint(1, 0)));
    QVERIFY(!PagePointAt(fit, fit.origin + QPoint(drawn.width(), 0)));
  }

  void scrollStaysOnThePage_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("shownScroll");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("top left") << 1.0 << QPoint(0, 0) << QPoint(0, 0) << QSize(200, 100);
    QTest::newRow("inside") << 1.0 << QPoint(37, 11) << QPoint(37, 11) << QSize(200, 100);
    // The furthest scroll is the scaled page less the viewport: 500 - 200 = 300 across and 300 -
    // 100 = 200 down.
    QTest::newRow("past the end") << 1.0 << QPoint(900, 900) << QPoint(300, 200) << QSize(200, 100);
    QTest::newRow("before the start") << 1.0 << QPoint(-5, -1) << QPoint(0, 0) << QSize(200, 100);
    // The limit is in scaled pixels, not page pixels: 1000 - 200 = 800 and 600 - 100 = 500.
    QTest::newRow("scaled by two, at the end")
        << 2.0 << QPoint(5000, 5000) << QPoint(800, 500) << QSize(200, 100);
  }

  void scrollStaysOnThePage() {
    QFETCH(double, scale);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, shownScroll);
    QFETCH(QSize, drawn);
    const PreviewPlacement placement =
        ScrolledPlacement(PageOf(500, 300), QSize(200, 100), scale, scroll);
    QCOMPARE(QPoint(int(placement.view.left), int(placement.view.top)), shownScroll);
    QCOMPARE(QSize(placement.view.width, placement.view.height), drawn);
    QCOMPARE(placement.origin, QPoint(0, 0));
    // The scroll is added before dividing by the scale. At scale 2 and scroll (800, 500), viewport
    // pixel (1, 3) shows page pixel (400, 251), the fractions of 400.5 and 251.5 being dropped.
    QCOMPARE(PagePointAt(placement, {1, 3}),
             (PagePoint{std::int64_t((shownScroll.x() + 1) / scale),
                        std::int64_t((shownScroll.y() + 3) / scale)}));
  }

  void smallPageAtOneToOneStandsTopLeft() {
    const PreviewPlacement placement = ScrolledPlacement(PageOf(50, 40), QSize(200, 100), 1.0, {});
    QCOMPARE(QSize(placement.view.width, placement.view.height), QSize(50, 40));
    QVERIFY(!PagePointAt(placement, {50, 0}));
    QVERIFY(!PagePointAt(placement, {0, 40}));
    // An empty page has no pixel to show, so even the viewport's corner must yield no point.
    QVERIFY(!PagePointAt(ScrolledPlacement(PageOf(0, 0), QSize(200, 100), 1.0, {}), {0, 0}));
  }
};

MOSAIKU_UI_TEST(PreviewPlacementTest, None)
#include "PreviewPlacementTest.moc"
