#pragma once

#include <QColor>
#include <QWidget>

#include "mosaiku/core/Color.h"

namespace mosaiku::ui {

// How the swatch paints a colour value: CLR_INVALID is not a colour a brush
// can take, and shows as black.
QColor SwatchFill(TColor color);

// The colour swatch: a rectangle filled with one colour inside a black
// 1-pixel outline.
class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  explicit ColorSwatch(QWidget* parent = nullptr);

  void SetFill(TColor color);
  QColor Fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_ = Qt::white;
};

}  // namespace mosaiku::ui
