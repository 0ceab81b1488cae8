#pragma once

#include <QImage>
#include <QWidget>

#include "mosaiku/core/Picture.h"

namespace mosaiku::ui {

// The picture box: holds one picture and shows it stretched over the whole
// box. The stretched copy is made once per picture, so painting is a plain
// copy and a probe never needs a repaint.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Replaces the picture; nothing changes if the stretched copy cannot be made.
  void SetPicture(Picture picture);
  const Picture& CurrentPicture() const noexcept { return picture_; }

  // The colour shown at a box point (logical, with any fraction a scaled
  // screen reports), read from the picture itself; CLR_INVALID for points
  // outside the box.
  TColor ColorAt(qreal boxX, qreal boxY) const noexcept;

 signals:
  void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 qreal x, qreal y);
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal x, qreal y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The stretched copy at the screen's device pixels.
  QImage Stretched(const Picture& picture) const;

  Picture picture_;
  QImage shown_;
};

}  // namespace mosaiku::ui
