/*
 * Paints a colour swatch from its stored fill, which SetFill replaces before asking for a repaint,
 * and gives the widget a style of its own to change the tooltip delay.
 */
#include "ColorSwatch.h"

#include <QPainter>
#include <QProxyStyle>

namespace mosaiku::ui {
namespace {

// The swatch's hint comes up after half a second of hovering.
class SwatchHintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) {
      return 500;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

QColor SwatchFill(TColor color) {
  if (color == CLR_INVALID) {
    return Qt::black;
  }
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
  auto* style = new SwatchHintStyle;
  // setStyle does not take ownership; the parent deletes the style with the swatch.
  style->setParent(this);
  setStyle(style);
  // Qt no longer clears the background, so paintEvent must cover the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorSwatch::SetFill(TColor color) {
  fill_ = SwatchFill(color);
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), fill_);
  painter.setPen(QPen(Qt::black, 1));
  // A 1-pixel pen draws one pixel past the rectangle's width and height; without the -1 the right
  // and bottom edges would be clipped.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace mosaiku::ui
