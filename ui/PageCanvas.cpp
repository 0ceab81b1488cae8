#include "PageCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace mosaiku::ui {
namespace {

// Scrolled this many window pixels by an arrow key, three of them by a wheel notch.
constexpr int kScrollStep = 20;

int ScrollRange(std::int64_t content, int viewport) {
  return static_cast<int>(
      std::clamp<std::int64_t>(content - viewport, 0, std::numeric_limits<int>::max()));
}

// What DrawPage leaves where a cell has no colour: transparent black.
constexpr std::uint32_t kTransparentPixel = 0;

// Squares of 8 window pixels in two light greys.
QBrush Checkerboard() {
  static const QPixmap tile = [] {
    constexpr int kSquare = 8;
    QPixmap squares(2 * kSquare, 2 * kSquare);
    squares.fill(QColor(0xCC, 0xCC, 0xCC));
    QPainter painter(&squares);
    const QColor dark(0x99, 0x99, 0x99);
    painter.fillRect(0, 0, kSquare, kSquare, dark);
    painter.fillRect(kSquare, kSquare, kSquare, kSquare, dark);
    return squares;
  }();
  return QBrush(tile);
}

}  // namespace

PageCanvas::PageCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PageCanvas::~PageCanvas() = default;

void PageCanvas::ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings) {
  cells_ = std::move(cells);
  geometry_ = cells_ ? GeometryOf(cells_->Columns(), cells_->Rows(), settings) : PageGeometry{};
  drawnPlacement_.reset();
  UpdateScrollBars();
  viewport()->update();
}

void PageCanvas::SetZoom(Zoom zoom) {
  if (zoom == zoom_) {
    return;
  }
  zoom_ = zoom;
  UpdateScrollBars();
  viewport()->update();
}

double PageCanvas::Scale() const {
  return zoom_ == Zoom::ActualSize ? viewport()->devicePixelRatioF() : Placement().view.scale;
}

rules::DeviceSpan PageCanvas::HorizontalSpan() const {
  return rules::DeviceSpanOf(viewport()->mapTo(window(), QPoint(0, 0)).x(), viewport()->width(),
                             viewport()->devicePixelRatioF());
}

rules::DeviceSpan PageCanvas::VerticalSpan() const {
  return rules::DeviceSpanOf(viewport()->mapTo(window(), QPoint(0, 0)).y(), viewport()->height(),
                             viewport()->devicePixelRatioF());
}

QSize PageCanvas::ViewportDeviceSize() const {
  return {HorizontalSpan().Count, VerticalSpan().Count};
}

PreviewPlacement PageCanvas::Placement() const {
  if (!ShowsPage()) {
    return {};
  }
  if (zoom_ == Zoom::Fit) {
    return FitPlacement(geometry_, ViewportDeviceSize());
  }
  return ScrolledPlacement(geometry_, ViewportDeviceSize(), viewport()->devicePixelRatioF(),
                           {horizontalScrollBar()->value(), verticalScrollBar()->value()});
}

void PageCanvas::UpdateScrollBars() {
  // At 1:1 the scroll bars count device pixels, so every position is one
  // the screen can show.
  const double ratio = viewport()->devicePixelRatioF();
  scrolledRatio_ = ratio;
  const bool scrolls = ShowsPage() && zoom_ == Zoom::ActualSize;
  const QSize viewport = ViewportDeviceSize();
  const int step = static_cast<int>(std::lround(kScrollStep * ratio));
  const auto set = [&](QScrollBar* bar, std::int64_t content, int shown) {
    bar->setRange(0, scrolls ? ScrollRange(content, shown) : 0);
    bar->setSingleStep(step);
    bar->setPageStep(std::max(step, shown));
  };
  set(horizontalScrollBar(), ScaledLength(geometry_.pageWidth, ratio), viewport.width());
  set(verticalScrollBar(), ScaledLength(geometry_.pageHeight, ratio), viewport.height());
}

void PageCanvas::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  emit Resized();
}

void PageCanvas::scrollContentsBy(int, int) {
  viewport()->update();
}

const QImage& PageCanvas::Drawn(const PreviewPlacement& placement) {
  if (drawnPlacement_ == placement) {
    return drawn_;
  }
  const PageView& view = placement.view;
  // Cells without a colour are left transparent, for the checkerboard under
  // them; every other pixel is opaque, the same word as in RGB32.
  QImage image(view.width, view.height, QImage::Format_ARGB32_Premultiplied);
  if (!image.isNull()) {
    // 32-bit lines are whole words, so the lines follow each other without a
    // gap, as DrawPage writes them.
    DrawPage(
        *cells_, geometry_, view,
        std::span(reinterpret_cast<std::uint32_t*>(image.bits()),
                  static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height)),
        kTransparentPixel);
  }
  drawn_ = std::move(image);
  drawnPlacement_ = placement;
  return drawn_;
}

void PageCanvas::paintEvent(QPaintEvent*) {
  const double ratio = viewport()->devicePixelRatioF();
  if (ratio != scrolledRatio_) {
    // Moved to a screen of another scale: the ranges follow from the event loop.
    QMetaObject::invokeMethod(this, &PageCanvas::UpdateScrollBars, Qt::QueuedConnection);
  }
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
  if (!ShowsPage()) {
    return;
  }
  const PreviewPlacement placement = Placement();
  QImage image = Drawn(placement);
  if (image.isNull()) {
    return;
  }
  image.setDevicePixelRatio(ratio);
  const QPointF origin = QPointF(placement.origin) / ratio;
  // Where the page shows what is behind it, the usual sign of transparency.
  painter.setBrushOrigin(origin);
  painter.fillRect(QRectF(origin, image.deviceIndependentSize()), Checkerboard());
  painter.drawImage(origin, image);
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Probe(event);
  }
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click comes as this event alone; it probes
  // as a press does (the scroll area would ignore it).
  mousePressEvent(event);
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons().testFlag(Qt::LeftButton)) {
    Probe(event);
  }
}

std::optional<TColor> PageCanvas::ColorAt(QPointF viewportPoint) const {
  if (!ShowsPage()) {
    return std::nullopt;
  }
  const double ratio = viewport()->devicePixelRatioF();
  const QPointF inWindow = viewportPoint + QPointF(viewport()->mapTo(window(), QPoint(0, 0)));
  const QPoint device(rules::DevicePixelInSpan(inWindow.x(), HorizontalSpan(), ratio),
                      rules::DevicePixelInSpan(inWindow.y(), VerticalSpan(), ratio));
  const std::optional<PagePoint> point = PagePointAt(Placement(), device);
  if (!point) {
    return std::nullopt;
  }
  return PagePixel(*cells_, geometry_, point->x, point->y);
}

void PageCanvas::Probe(const QMouseEvent* event) {
  // The scene position keeps the fraction that names a device pixel on a
  // scaled screen; the widget position is rounded to window pixels.
  const QPointF fromScene =
      event->scenePosition() - QPointF(viewport()->mapTo(window(), QPoint(0, 0)));
  const QPointF rounded = event->position();
  const bool sceneFits =
      std::abs(fromScene.x() - rounded.x()) < 1 && std::abs(fromScene.y() - rounded.y()) < 1;
  if (const std::optional<TColor> color = ColorAt(sceneFits ? fromScene : rounded)) {
    emit ColorProbed(*color);
  }
}

}  // namespace mosaiku::ui
