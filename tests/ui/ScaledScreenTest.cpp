#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "FakePlatform.h"
#include "Main.h"
#include "TestImages.h"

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
