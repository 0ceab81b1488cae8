/*
 * Places two child labels by hand, without a Qt layout, again on each resize.
 */
#include "StatusBar.h"

#include <algorithm>

namespace mosaiku::ui {
namespace {

// The panels stand two pixels apart, as on the classic status bar.
constexpr int kPanelGap = 2;

}  // namespace

StatusBar::StatusBar(int firstPanelWidth, QWidget* parent)
    : QWidget(parent), firstPanelWidth_(firstPanelWidth) {
  for (auto& panel : panels_) {
    // The bar, as parent, deletes the labels.
    panel = new QLabel(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
  }
}

void StatusBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int top = kPanelGap;
  const int panelHeight = std::max(0, height() - top);
  panels_[0]->setGeometry(0, top, firstPanelWidth_, panelHeight);
  const int secondLeft = firstPanelWidth_ + kPanelGap;
  // With a first panel of 100 in a bar 300 wide, the second starts at 102 and is 198 wide; a
  // narrower bar stops at 0.
  panels_[1]->setGeometry(secondLeft, top, std::max(0, width() - secondLeft), panelHeight);
}

}  // namespace mosaiku::ui
