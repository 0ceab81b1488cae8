#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/StretchMapping.h"

class QMouseEvent;

namespace mosaiku::ui {

// The picture box: holds one picture and shows it stretched over the whole
// box. The stretched copy is made once per picture, so painting is a plain
// copy and a probe never needs a repaint.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Replaces the picture; nothing changes if the stretched copy cannot be made.
  void SetPicture(std::shared_ptr<const Picture> picture);
  void SetPicture(Picture picture) {
    SetPicture(std::make_shared<const Picture>(std::move(picture)));
  }
  const Picture& CurrentPicture() const noexcept { return *picture_; }

  // The colour shown at a box point (logical, with any fraction a scaled
  // screen reports), read from the picture itself; CLR_INVALID for points
  // outside the box.
  TColor ColorAt(qreal boxX, qreal boxY) const noexcept;
  // True when the device pixel under the box point shows the picture. On a
  // scaled screen Qt hands a pointer event to the widget under its rounded
  // position, which may be the box's neighbour for the box's last device
  // pixels, or the box for a device pixel beside it.
  bool ShowsPoint(QPointF boxPoint) const noexcept;

 signals:
  void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 qreal x, qreal y);
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal x, qreal y);
  // A double-click with the left button on the picture, after the MouseDown
  // of its second press.
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The stretched copy at the screen's device pixels.
  QImage Stretched(const Picture& picture) const;
  // The device pixels the box covers in its window, across and down.
  rules::DeviceSpan HorizontalSpan() const noexcept;
  rules::DeviceSpan VerticalSpan() const noexcept;
  // Where the event's pointer is in the box, fraction and all.
  QPointF PointerInBox(const QMouseEvent* event) const;
  // The device pixel under a box point, counted from the spans' starts.
  QPoint DevicePixelAt(QPointF boxPoint) const noexcept;

  std::shared_ptr<const Picture> picture_ = std::make_shared<const Picture>();
  QImage shown_;
};

}  // namespace mosaiku::ui
