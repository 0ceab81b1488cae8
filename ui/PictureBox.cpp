#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "StretchToBox.h"

namespace mosaiku::ui {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // Every box pixel is painted from the stretched copy.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(std::shared_ptr<const Picture> picture) {
  QImage shown = Stretched(*picture);
  picture_ = std::move(picture);
  shown_ = std::move(shown);
  update();
}

rules::DeviceSpan PictureBox::HorizontalSpan() const noexcept {
  return rules::DeviceSpanOf(mapTo(window(), QPoint(0, 0)).x(), width(), devicePixelRatioF());
}

rules::DeviceSpan PictureBox::VerticalSpan() const noexcept {
  return rules::DeviceSpanOf(mapTo(window(), QPoint(0, 0)).y(), height(), devicePixelRatioF());
}

QImage PictureBox::Stretched(const Picture& picture) const {
  QImage stretched = StretchToBox(picture, QSize(HorizontalSpan().Count, VerticalSpan().Count));
  stretched.setDevicePixelRatio(devicePixelRatioF());
  return stretched;
}

QPoint PictureBox::DevicePixelAt(QPointF boxPoint) const noexcept {
  const QPointF inWindow = boxPoint + QPointF(mapTo(window(), QPoint(0, 0)));
  return {rules::DevicePixelInSpan(inWindow.x(), HorizontalSpan(), devicePixelRatioF()),
          rules::DevicePixelInSpan(inWindow.y(), VerticalSpan(), devicePixelRatioF())};
}

TColor PictureBox::ColorAt(qreal boxX, qreal boxY) const noexcept {
  const QPoint pixel = DevicePixelAt(QPointF(boxX, boxY));
  return picture_->Pixel(rules::SpanToPicture(pixel.x(), picture_->Width(), HorizontalSpan()),
                         rules::SpanToPicture(pixel.y(), picture_->Height(), VerticalSpan()));
}

bool PictureBox::ShowsPoint(QPointF boxPoint) const noexcept {
  const QPoint pixel = DevicePixelAt(boxPoint);
  return pixel.x() >= 0 && pixel.x() < HorizontalSpan().Count && pixel.y() >= 0 &&
         pixel.y() < VerticalSpan().Count;
}

void PictureBox::paintEvent(QPaintEvent*) {
  // A window moved to a screen of another scale needs a copy at its pixels.
  if (shown_.devicePixelRatio() != devicePixelRatioF() ||
      shown_.size() != QSize(HorizontalSpan().Count, VerticalSpan().Count)) {
    shown_ = Stretched(*picture_);
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), shown_);
}

QPointF PictureBox::PointerInBox(const QMouseEvent* event) const {
  // Qt rounds the position it gives a widget to whole window pixels; the scene
  // position, relative to the window, keeps the fraction that names a device
  // pixel. An event made for the widget directly carries its own position as
  // the scene position, so it is taken as it stands.
  const QPointF fromScene = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
  const QPointF rounded = event->position();
  if (std::abs(fromScene.x() - rounded.x()) < 1 && std::abs(fromScene.y() - rounded.y()) < 1) {
    return fromScene;
  }
  return rounded;
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  const QPointF pointer = PointerInBox(event);
  // A device pixel beside the picture, given to the box by rounding, goes to
  // the window, which does nothing with it.
  if (!ShowsPoint(pointer)) {
    event->ignore();
    return;
  }
  emit MouseDown(event->button(), event->buttons(), event->modifiers(), pointer.x(), pointer.y());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click probes as every press does.
  mousePressEvent(event);
  if (event->isAccepted() && event->button() == Qt::LeftButton) {
    emit DoubleClicked();
  }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pointer = PointerInBox(event);
  emit MouseMove(event->buttons(), event->modifiers(), pointer.x(), pointer.y());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  shown_ = Stretched(*picture_);
}

void PictureBox::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // At a fractional scale the box's device size follows its place.
  shown_ = Stretched(*picture_);
}

}  // namespace mosaiku::ui
