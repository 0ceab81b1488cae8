#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "StretchMapping.h"

namespace mosaiku::ui {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // Every box pixel is painted from the stretched copy.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(Picture picture) {
  QImage shown = Stretched(picture);
  picture_ = std::move(picture);
  shown_ = std::move(shown);
  update();
}

QImage PictureBox::Stretched(const Picture& picture) const {
  const qreal ratio = devicePixelRatioF();
  QImage stretched =
      StretchToBox(picture, QSize(DeviceLength(width(), ratio), DeviceLength(height(), ratio)));
  stretched.setDevicePixelRatio(ratio);
  return stretched;
}

TColor PictureBox::ColorAt(qreal boxX, qreal boxY) const noexcept {
  const qreal ratio = devicePixelRatioF();
  return picture_.Pixel(PointerToPicture(boxX, picture_.Width(), width(), ratio),
                        PointerToPicture(boxY, picture_.Height(), height(), ratio));
}

void PictureBox::paintEvent(QPaintEvent*) {
  // A window moved to a screen of another scale needs a copy at its pixels.
  if (shown_.devicePixelRatio() != devicePixelRatioF()) {
    shown_ = Stretched(picture_);
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), shown_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), event->buttons(), event->modifiers(), event->position().x(),
                 event->position().y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(event->buttons(), event->modifiers(), event->position().x(),
                 event->position().y());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  shown_ = Stretched(picture_);
}

}  // namespace mosaiku::ui
