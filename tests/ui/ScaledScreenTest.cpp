#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "FakePlatform.h"
#include "Main.h"
#include "PagePreview.h"
#include "TestImages.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/rules/StretchMapping.h"

using mosaiku::TColor;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

// The scale factor of the run, from the command line (ctest runs one per factor).
double g_scaleFactor = 2.0;

// Pictures whose colour names their column or their row, so a probe tells
// which column or row it read.
mosaiku::Picture ColumnCoded(int width, int height) {
  return PaintedPicture(width, height, [](int x, int) {
    return mosaiku::MakeColor(static_cast<std::uint8_t>(x & 0xFF),
                              static_cast<std::uint8_t>(x >> 8), 0x80);
  });
}

mosaiku::Picture RowCoded(int width, int height) {
  return PaintedPicture(width, height, [](int, int y) {
    return mosaiku::MakeColor(0x40, static_cast<std::uint8_t>(y >> 8),
                              static_cast<std::uint8_t>(y & 0xFF));
  });
}

QRgb Shown(TColor color) {
  return qRgb(mosaiku::RedOf(color), mosaiku::GreenOf(color), mosaiku::BlueOf(color));
}

// What the labels show, as a colour; nothing while they show bare captions.
std::optional<QRgb> Probed(const TMainFrm& window) {
  const auto component = [](const QLabel* label, const QString& prefix) {
    return label->text().startsWith(prefix) ? label->text().mid(prefix.size()).toInt() : -1;
  };
  const int red = component(window.Label1, QStringLiteral("Red="));
  const int green = component(window.Label3, QStringLiteral("Green="));
  const int blue = component(window.Label2, QStringLiteral("Blue="));
  if (red < 0 || green < 0 || blue < 0) {
    return std::nullopt;
  }
  return qRgb(red, green, blue);
}

// A pointer event at a device pixel of the window, delivered as the screen
// delivers it: through the window, to whichever widget Qt finds there.
void DeviceMouse(QWindow* window, QEvent::Type type, QPoint devicePixel, Qt::MouseButtons buttons,
                 Qt::MouseButton button) {
  const QPointF local = QPointF(devicePixel) / g_scaleFactor;
  qt_handleMouseEvent(window, local, window->mapToGlobal(local), buttons, button, type,
                      Qt::NoModifier, 0);
}

}  // namespace

// The window on a scaled screen, as on a high-density laptop screen: the whole
// run is scaled (set before the application starts, in main below).
class ScaledScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void pictureIsDrawnAtDevicePixels() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.Image1->devicePixelRatioF(), g_scaleFactor);
    if (g_scaleFactor != 2.0) {
      return;
    }
    // A picture with one pixel per device pixel of the box is shown unchanged:
    // nothing is enlarged, so it is as sharp as the screen allows.
    window.ShowLoadedPicture(DistinctPicture(788, 558), QStringLiteral("/p/sharp.jpg"));
    const QImage painted = window.Image1->grab().toImage();
    QCOMPARE(painted.size(), QSize(788, 558));
    const mosaiku::Picture picture = DistinctPicture(788, 558);
    for (int y = 0; y < 558; ++y) {
      for (int x = 0; x < 788; ++x) {
        if (painted.pixel(x, y) != Shown(picture.Pixel(x, y))) {
          QFAIL(qPrintable(QStringLiteral("differs at %1, %2").arg(x).arg(y)));
        }
      }
    }
  }

  // Every device pixel on a line through the box, pressed and then dragged
  // over, reads the photo pixel the screen shows there, the box's last device
  // column and row included; the pixels beside the box read nothing.
  void probeReadsThePixelShownUnderThePointer_data() {
    QTest::addColumn<bool>("alongRow");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("columns, device-size picture") << true << QSize(0, 0);
    QTest::newRow("columns, smaller picture") << true << QSize(131, 97);
    QTest::newRow("columns, larger picture") << true << QSize(1000, 700);
    QTest::newRow("rows, device-size picture") << false << QSize(0, 0);
    QTest::newRow("rows, smaller picture") << false << QSize(131, 97);
    QTest::newRow("rows, larger picture") << false << QSize(1000, 700);
  }

  void probeReadsThePixelShownUnderThePointer() {
    QFETCH(bool, alongRow);
    QFETCH(QSize, pictureSize);
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect box = window.Image1->geometry();
    if (pictureSize.isEmpty()) {
      pictureSize =
          QSize(qRound(box.width() * g_scaleFactor), qRound(box.height() * g_scaleFactor));
    }
    window.ShowLoadedPicture(alongRow ? ColumnCoded(pictureSize.width(), pictureSize.height())
                                      : RowCoded(pictureSize.width(), pictureSize.height()),
                             QStringLiteral("/p/coded.jpg"));
    // The window as painted at its device pixels.
    const QImage screen = window.grab().toImage();
    QWindow* handle = window.windowHandle();

    // A line through the box's middle, from a few device pixels before it to a few after.
    const int first = qMax(0, qFloor((alongRow ? box.left() : box.top()) * g_scaleFactor) - 3);
    const int last = qCeil((alongRow ? box.right() + 1 : box.bottom() + 1) * g_scaleFactor) + 3;
    const int across = qRound((alongRow ? box.center().y() : box.center().x()) * g_scaleFactor);
    const auto devicePixel = [&](int along) {
      return alongRow ? QPoint(along, across) : QPoint(across, along);
    };
    // The marker component tells the photo from the window's background.
    const auto isPhoto = [&](QRgb rgb) {
      return alongRow ? qBlue(rgb) == 0x80 : qRed(rgb) == 0x40;
    };
    const auto where = [](QPoint device) {
      return QStringLiteral("device pixel %1, %2").arg(device.x()).arg(device.y()).toUtf8();
    };

    int photoPixels = 0;
    for (int along = first; along <= last; ++along) {
      const QPoint device = devicePixel(along);
      const QRgb onScreen = screen.pixel(device);
      window.Label1->setText(QStringLiteral("Red"));
      window.Label3->setText(QStringLiteral("Green"));
      window.Label2->setText(QStringLiteral("Blue"));
      DeviceMouse(handle, QEvent::MouseButtonPress, device, Qt::LeftButton, Qt::LeftButton);
      DeviceMouse(handle, QEvent::MouseButtonRelease, device, Qt::NoButton, Qt::LeftButton);
      if (isPhoto(onScreen)) {
        ++photoPixels;
        QVERIFY2(Probed(window) == onScreen, where(device).constData());
      } else {
        QVERIFY2(!Probed(window), where(device).constData());
      }
    }
    QVERIFY(photoPixels >= qFloor((alongRow ? box.width() : box.height()) * g_scaleFactor));

    // The same line dragged over with the left button held after a press in
    // the box: beside the photo the probe reads the invalid colour.
    const QPoint centre = (QPointF(box.center()) * g_scaleFactor).toPoint();
    DeviceMouse(handle, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    for (int along = first; along <= last; ++along) {
      const QPoint device = devicePixel(along);
      const QRgb onScreen = screen.pixel(device);
      DeviceMouse(handle, QEvent::MouseMove, device, Qt::LeftButton, Qt::NoButton);
      QVERIFY2(Probed(window) == (isPhoto(onScreen) ? onScreen : qRgb(255, 255, 255)),
               where(device).constData());
    }
    DeviceMouse(handle, QEvent::MouseButtonRelease, centre, Qt::NoButton, Qt::LeftButton);
  }

  // The preview at 1:1 puts one page pixel on `factor` device pixels, each
  // showing the page pixel DrawPage maps it to, and a press on a device
  // pixel probes the colour shown there.
  void previewAtOneToOneDrawsDevicePixels() {
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const mosaiku::Picture picture = DistinctPicture(97, 61);
    window.ShowLoadedPicture(DistinctPicture(97, 61), QStringLiteral("/p/distinct.jpg"));
    window.tbCellSize->setValue(3);
    window.TrackBar2->setValue(1);
    window.OpenPagePreview();
    mosaiku::ui::PagePreview* preview = window.OpenedPagePreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    preview->ActualSize->setChecked(true);
    QCOMPARE(preview->Canvas->Placement().view.scale, g_scaleFactor);

    const QImage screen = preview->grab().toImage();
    const QWidget* viewport = preview->Canvas->viewport();
    const QPoint at = viewport->mapTo(preview, QPoint(0, 0));
    const int left = mosaiku::rules::DeviceSpanOf(at.x(), viewport->width(), g_scaleFactor).First;
    const int top = mosaiku::rules::DeviceSpanOf(at.y(), viewport->height(), g_scaleFactor).First;
    const mosaiku::SampledCells cells(picture, 3);
    const mosaiku::PageGeometry page =
        mosaiku::GeometryOf(cells.Columns(), cells.Rows(), {.CellSize = 3, .Spacing = 1});
    const mosaiku::ui::PreviewPlacement placement = preview->Canvas->Placement();
    QVERIFY(placement.view.width >= 100);
    for (int j = 0; j < placement.view.height; j += 3) {
      for (int i = 0; i < placement.view.width; ++i) {
        const auto point = mosaiku::ui::PagePointAt(placement, {i, j});
        const QRgb expected = Shown(mosaiku::PagePixel(cells, page, point->x, point->y));
        if (screen.pixel(left + i, top + j) != expected) {
          QFAIL(qPrintable(QStringLiteral("differs at output pixel %1, %2").arg(i).arg(j)));
        }
      }
    }
    for (const QPoint output : {QPoint(20, 20), QPoint(21, 22), QPoint(27, 31), QPoint(40, 13)}) {
      const QPoint device(left + output.x(), top + output.y());
      DeviceMouse(preview->windowHandle(), QEvent::MouseButtonPress, device, Qt::LeftButton,
                  Qt::LeftButton);
      DeviceMouse(preview->windowHandle(), QEvent::MouseButtonRelease, device, Qt::NoButton,
                  Qt::LeftButton);
      QVERIFY2(Probed(window) == std::optional(screen.pixel(device)),
               qPrintable(QStringLiteral("output pixel %1, %2: %3 shown, %4 probed")
                              .arg(output.x())
                              .arg(output.y())
                              .arg(screen.pixel(device), 0, 16)
                              .arg(Probed(window).value_or(0), 0, 16)));
    }
  }
};

int main(int argc, char* argv[]) {
  // The factor comes first on the command line; Qt Test reads the rest.
  if (argc > 1 && QByteArray(argv[1]).toDouble() > 0) {
    g_scaleFactor = QByteArray(argv[1]).toDouble();
    --argc;
    std::copy(argv + 2, argv + argc + 2, argv + 1);
  }
  qputenv("QT_SCALE_FACTOR", QByteArray::number(g_scaleFactor));
  qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
  QApplication application(argc, argv);
  ScaledScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ScaledScreenTest.moc"
