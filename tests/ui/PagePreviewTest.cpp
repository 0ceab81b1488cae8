#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "FakePlatform.h"
#include "Main.h"
#include "PageFactsText.h"
#include "PagePreview.h"
#include "TestImages.h"
#include "mosaiku/core/PageDrawing.h"

using mosaiku::PageGeometry;
using mosaiku::SampledCells;
using mosaiku::TableSettings;
using mosaiku::TColor;
using mosaiku::ui::PageCanvas;
using mosaiku::ui::PagePreview;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

QRgb Shown(TColor color) {
  return qRgb(mosaiku::RedOf(color), mosaiku::GreenOf(color), mosaiku::BlueOf(color));
}

// What the swatch's labels show, "Red=.. Green=.. Blue=..".
QString Probed(const TMainFrm& window) {
  return QStringLiteral("%1 %2 %3")
      .arg(window.Label1->text(), window.Label3->text(), window.Label2->text());
}

QString ProbeText(TColor color) {
  return QStringLiteral("Red=%1 Green=%2 Blue=%3")
      .arg(mosaiku::RedOf(color))
      .arg(mosaiku::GreenOf(color))
      .arg(mosaiku::BlueOf(color));
}

// The main window, shown, with a picture loaded, and a way to its preview.
class PreviewFixture {
 public:
  explicit PreviewFixture(QSize pictureSize = {61, 43})
      : picture(DistinctPicture(pictureSize.width(), pictureSize.height())), window(platform) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowLoadedPicture(DistinctPicture(pictureSize.width(), pictureSize.height()),
                             QStringLiteral("/p/distinct.jpg"));
  }

  void DoubleClickPicture(QPoint box = {100, 100}) {
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                       window.Image1->mapTo(&window, box));
  }

  PagePreview* OpenPreview() {
    window.OpenPagePreview();
    PagePreview* preview = window.OpenedPagePreview();
    if (preview != nullptr && !QTest::qWaitForWindowExposed(preview)) {
      return nullptr;
    }
    return preview;
  }

  // The preview's viewport as painted, at device pixels.
  static QImage Painted(const PagePreview& preview) {
    return preview.Canvas->viewport()->grab().toImage();
  }

  // Every viewport pixel of a grid that shows the page has the colour the
  // core gives its page pixel; the pixels checked are counted.
  int CheckPainted(const PagePreview& preview) const {
    const TableSettings settings = {window.tbCellSize->value(), window.TrackBar2->value(),
                                    window.TrackBar3->value()};
    const SampledCells cells(picture, settings.CellSize);
    const PageGeometry page = mosaiku::GeometryOf(cells.Columns(), cells.Rows(), settings);
    const QImage painted = Painted(preview);
    const mosaiku::ui::PreviewPlacement placement = preview.Canvas->Placement();
    int checked = 0;
    for (int y = 0; y < painted.height(); y += 7) {
      for (int x = 0; x < painted.width(); x += 5) {
        const auto point = mosaiku::ui::PagePointAt(placement, {x, y});
        if (!point) {
          continue;
        }
        const QRgb expected = Shown(mosaiku::PagePixel(cells, page, point->x, point->y));
        if (painted.pixel(x, y) != expected) {
          qWarning("viewport pixel %d, %d shows %08x instead of %08x", x, y, painted.pixel(x, y),
                   expected);
          return -1;
        }
        ++checked;
      }
    }
    return checked;
  }

  const mosaiku::Picture picture;
  FakePlatform platform;
  TMainFrm window;
};

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class PagePreviewTest : public QObject {
  Q_OBJECT

 private slots:
  // The double-click opens it, a second one raises the same window, and the
  // double-click still probes as two presses do.
  void opensOnDoubleClickOneAtATime() {
    PreviewFixture fixture;
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
    fixture.DoubleClickPicture({100, 100});
    PagePreview* preview = fixture.window.OpenedPagePreview();
    QVERIFY(preview != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->windowTitle(), QStringLiteral("页面预览"));
    QVERIFY(Probed(fixture.window).startsWith(QStringLiteral("Red=")));

    fixture.DoubleClickPicture({10, 10});
    QCOMPARE(fixture.window.OpenedPagePreview(), preview);
    QCOMPARE(fixture.window.findChildren<PagePreview*>().size(), 1);
    // A double-click of the right button does not open it.
    preview->close();
    FlushDeletes();
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
    QTest::mouseDClick(fixture.window.windowHandle(), Qt::RightButton, {},
                       fixture.window.Image1->mapTo(&fixture.window, QPoint(50, 50)));
    fixture.window.Image1Menu->close();
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
  }

  // The picture's menu: a right press shows it (and probes), its first entry
  // opens the preview, its second loads as the load button does.
  void menuOpensThePreviewAndLoads() {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("menu.jpg"));
    WriteJpeg(photo, 37, 29, [](int x, int y) { return IndexColor(x, y, 37); });
    PreviewFixture fixture;
    const QPoint at = fixture.window.Image1->mapTo(&fixture.window, QPoint(30, 40));
    QTest::mousePress(fixture.window.windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(fixture.window.windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY(fixture.window.Image1Menu->isVisible());
    QVERIFY(Probed(fixture.window).startsWith(QStringLiteral("Red=")));
    fixture.window.Image1Menu->close();

    const QList<QAction*> entries = fixture.window.Image1Menu->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("页面预览"));
    QCOMPARE(entries[1]->text(), fixture.window.btLoad->text());
    entries[0]->trigger();
    PagePreview* preview = fixture.window.OpenedPagePreview();
    QVERIFY(preview != nullptr);
    entries[0]->trigger();
    QCOMPARE(fixture.window.OpenedPagePreview(), preview);

    fixture.platform.fileChoices = {photo};
    entries[1]->trigger();
    QCOMPARE(fixture.platform.dialogs.size(), std::size_t{1});
    QCOMPARE(fixture.window.FileName, photo);
    QCOMPARE(preview->Canvas->Geometry().columns, 37);
    QCOMPARE(preview->Status->text(), mosaiku::ui::PageFactsToolTip(37, 29, {}));

    // While the load button waits, so does the menu's load.
    fixture.window.btLoad->setEnabled(false);
    entries[1]->trigger();
    QCOMPARE(fixture.platform.dialogs.size(), std::size_t{1});
  }

  void beforeALoadItShowsNoPage() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.btConvertToHtml->toolTip(), mosaiku::ui::PagePreviewHint());
    window.OpenPagePreview();
    PagePreview* preview = window.OpenedPagePreview();
    QVERIFY(!preview->Canvas->ShowsPage());
    QCOMPARE(preview->Status->text(), QStringLiteral("No photo loaded."));
    // Nothing to probe, and the track bars change no page.
    window.tbCellSize->setValue(5);
    QVERIFY(!preview->Canvas->ShowsPage());
    QTest::mousePress(preview->windowHandle(), Qt::LeftButton, {},
                      preview->Canvas->viewport()->mapTo(preview, QPoint(50, 50)));
    QCOMPARE(Probed(window), QStringLiteral("Red Green Blue"));
  }

  // Every track bar and every load redraw the preview at once.
  void redrawsOnEveryChange() {
    PreviewFixture fixture;
    PagePreview* preview = fixture.OpenPreview();
    QVERIFY(preview != nullptr);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    const QImage before = PreviewFixture::Painted(*preview);

    fixture.window.tbCellSize->setValue(3);
    QCOMPARE(preview->Canvas->Geometry().columns, 21);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    QVERIFY(PreviewFixture::Painted(*preview) != before);
    fixture.window.TrackBar2->setValue(10);
    QCOMPARE(preview->Canvas->Geometry().spacing, 10);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    fixture.window.TrackBar3->setValue(10);
    QCOMPARE(preview->Canvas->Geometry().cellWidth, 23);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);

    // A load shows the new picture's page with the same settings.
    fixture.window.ShowLoadedPicture(DistinctPicture(200, 20), QStringLiteral("/p/wide.jpg"));
    QCOMPARE(preview->Canvas->Geometry().columns, 67);
    QCOMPARE(preview->Canvas->Geometry().rows, 7);
  }

  // The status line says what the convert button's tooltip says.
  void statusLineTellsThePage_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("cellSize");
    QTest::newRow("small page") << QSize(61, 43) << 1;
    QTest::newRow("large page") << QSize(401, 250) << 1;
    QTest::newRow("large page made small") << QSize(401, 250) << 2;
  }

  void statusLineTellsThePage() {
    QFETCH(QSize, pictureSize);
    QFETCH(int, cellSize);
    PreviewFixture fixture(pictureSize);
    PagePreview* preview = fixture.OpenPreview();
    fixture.window.tbCellSize->setValue(cellSize);
    const QString facts =
        mosaiku::ui::PageFactsToolTip(pictureSize.width(), pictureSize.height(), {cellSize});
    QCOMPARE(preview->Status->text(), facts);
    QVERIFY(fixture.window.btConvertToHtml->toolTip().startsWith(facts + QLatin1Char('\n')));
    QVERIFY(fixture.window.btConvertToHtml->toolTip().endsWith(mosaiku::ui::PagePreviewHint()));
    QCOMPARE(preview->Status->text().contains(QStringLiteral("A large page")),
             pictureSize.width() * pictureSize.height() / (cellSize * cellSize) > 100'000);
  }

  // Fit shows the whole page with its proportions; 1:1 shows page pixels at
  // screen pixels, scrolled by the keys and the wheel.
  void fitAndActualSize() {
    PreviewFixture fixture({300, 900});
    PagePreview* preview = fixture.OpenPreview();
    PageCanvas* canvas = preview->Canvas;
    QVERIFY(!preview->ActualSize->isChecked());
    const PageGeometry page = canvas->Geometry();
    const QSize viewport = canvas->viewport()->size();
    const mosaiku::ui::PreviewPlacement fit = canvas->Placement();
    QCOMPARE(fit.view.height, viewport.height());
    QVERIFY(std::abs(fit.view.width - page.pageWidth * fit.view.height / double(page.pageHeight)) <=
            1);
    QCOMPARE(fit.origin.x(), (viewport.width() - fit.view.width) / 2);
    QCOMPARE(mosaiku::ui::PagePointAt(fit, fit.origin), (mosaiku::ui::PagePoint{0, 0}));
    QVERIFY(!canvas->verticalScrollBar()->isVisible());
    QVERIFY(fixture.CheckPainted(*preview) > 1000);

    QTest::keyClick(canvas, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(preview->ActualSize->isChecked());
    QCOMPARE(canvas->Scale(), 1.0);
    QCOMPARE(preview->ZoomText->text(), QStringLiteral("1:1"));
    QScrollBar* down = canvas->verticalScrollBar();
    QCOMPARE(down->maximum(), page.pageHeight - canvas->viewport()->height());
    QCOMPARE(down->value(), 0);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(down->value(), 2 * down->singleStep());
    QWheelEvent wheel(QPointF(50, 50), canvas->viewport()->mapToGlobal(QPointF(50, 50)), {},
                      {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas->viewport(), &wheel);
    const int scrolled = down->value();
    QVERIFY(scrolled > 2 * down->singleStep());
    QCOMPARE(canvas->Placement().view.top, scrolled);
    QCOMPARE(mosaiku::ui::PagePointAt(canvas->Placement(), {3, 4}),
             (mosaiku::ui::PagePoint{3, scrolled + 4}));
    QVERIFY(fixture.CheckPainted(*preview) > 1000);
    // The scroll stays over a track bar move, kept within the page.
    fixture.window.TrackBar2->setValue(1);
    QCOMPARE(down->value(), scrolled);
    QVERIFY(fixture.CheckPainted(*preview) > 1000);

    QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(!preview->ActualSize->isChecked());
    QVERIFY(preview->ZoomText->text().endsWith(QLatin1Char('%')));
    QCOMPARE(canvas->Placement().view.height, canvas->viewport()->height());
    preview->ActualSize->click();
    QCOMPARE(canvas->CurrentZoom(), PageCanvas::Zoom::ActualSize);
  }

  // Over a cell the probe reads the cell's colour, over a gap the page's white;
  // a drag with the left button probes on, off the page nothing changes.
  void probeOverCellsAndGaps() {
    PreviewFixture fixture;
    fixture.window.tbCellSize->setValue(10);
    fixture.window.TrackBar2->setValue(10);
    PagePreview* preview = fixture.OpenPreview();
    preview->ActualSize->setChecked(true);
    QWindow* native = preview->windowHandle();
    const auto at = [&](QPoint pagePixel) {
      return preview->Canvas->viewport()->mapTo(preview, pagePixel);
    };
    // The body's margin of 8, then spacing 10 before each 10-pixel cell.
    QTest::mousePress(native, Qt::LeftButton, {}, at({22, 22}));
    QCOMPARE(Probed(fixture.window), ProbeText(fixture.picture.Pixel(5, 5)));
    QCOMPARE(fixture.window.Shape1->Fill(), QColor(Shown(fixture.picture.Pixel(5, 5))));
    QTest::mouseMove(native, at({42, 62}));
    QCOMPARE(Probed(fixture.window), ProbeText(fixture.picture.Pixel(15, 25)));
    QTest::mouseMove(native, at({32, 62}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    QTest::mouseRelease(native, Qt::LeftButton, {}, at({32, 62}));
    QTest::mouseMove(native, at({22, 22}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    // The right button does not probe here; the gap below the page is no page.
    QTest::mousePress(native, Qt::RightButton, {}, at({22, 22}));
    QTest::mouseRelease(native, Qt::RightButton, {}, at({22, 22}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    const int belowPage = int(preview->Canvas->Geometry().pageHeight) + 5;
    QVERIFY(belowPage < preview->Canvas->viewport()->height());
    QTest::mousePress(native, Qt::LeftButton, {}, at({22, belowPage}));
    QCOMPARE(Probed(fixture.window), QStringLiteral("Red=255 Green=255 Blue=255"));
    QTest::mouseRelease(native, Qt::LeftButton, {}, at({22, belowPage}));
  }

  // Closing the preview leaves the main window as it was, and it opens again.
  void closingChangesNothing() {
    PreviewFixture fixture;
    fixture.window.tbCellSize->setValue(4);
    const auto state = [&] {
      return QStringList{fixture.window.windowTitle(),
                         fixture.window.lbCellSize->text(),
                         fixture.window.btConvertToHtml->toolTip(),
                         fixture.window.tbCellSize->toolTip(),
                         Probed(fixture.window),
                         QString::number(fixture.window.tbCellSize->value()),
                         QString::number(fixture.window.Loaded)};
    };
    const QStringList before = state();
    PagePreview* preview = fixture.OpenPreview();
    preview->ActualSize->setChecked(true);
    QVERIFY(preview->close());
    FlushDeletes();
    QCOMPARE(fixture.window.OpenedPagePreview(), nullptr);
    QCOMPARE(state(), before);
    QVERIFY(fixture.window.isVisible());
    QVERIFY(fixture.platform.log.isEmpty() ||
            fixture.platform.log == QStringList{QStringLiteral("question: ") +
                                                fixture.platform.questions.front().caption});
    // Track bars go on without it, and a new one starts fitted.
    fixture.window.tbCellSize->setValue(6);
    preview = fixture.OpenPreview();
    QVERIFY(!preview->ActualSize->isChecked());
    QCOMPARE(preview->Canvas->Geometry().columns, 11);
    // Closing the main window closes the preview with it.
    fixture.window.close();
    QVERIFY(!preview->isVisible());
  }
};

QTEST_MAIN(PagePreviewTest)
#include "PagePreviewTest.moc"
