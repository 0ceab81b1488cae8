#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "StretchMapping.h"

namespace mosaiku::ui {
namespace {

// The box pixel under the pointer, also on screens that report fractions.
QPoint BoxPixel(const QMouseEvent& event) {
  return QPoint(static_cast<int>(std::floor(event.position().x())),
                static_cast<int>(std::floor(event.position().y())));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  // Every box pixel is painted from the stretched copy.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(Picture picture) {
  QImage shown = StretchToBox(picture, size());
  picture_ = std::move(picture);
  shown_ = std::move(shown);
  update();
}

TColor PictureBox::ColorAt(int boxX, int boxY) const noexcept {
  return picture_.Pixel(BoxToPicture(boxX, picture_.Width(), width()),
                        BoxToPicture(boxY, picture_.Height(), height()));
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), shown_, event->rect());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  const QPoint at = BoxPixel(*event);
  emit MouseDown(event->button(), event->buttons(), event->modifiers(), at.x(), at.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = BoxPixel(*event);
  emit MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  shown_ = StretchToBox(picture_, size());
}

}  // namespace mosaiku::ui
