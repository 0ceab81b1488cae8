#include "MessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWindow>

namespace mosaiku::ui {
namespace {

// A title bar holds the caption between the frame's icon and its buttons
// (close, and often minimise and maximise), each some 20 pixels wide with
// padding. Rather too wide than cut.
constexpr int kTitleBarFurniture = 150;

// A box centres itself on its owner. An owner not yet on screen (the window
// in its show event, before the window manager has placed it) has no place to
// centre on, and the box would land in the screen's corner: such a box has no
// owner and centres on the screen, as the window will.
QWidget* OwnerOnScreen(QWidget* owner) {
  if (owner == nullptr) {
    owner = QApplication::activeWindow();
  }
  if (owner == nullptr) {
    return nullptr;
  }
  const QWindow* window = owner->window()->windowHandle();
  return window != nullptr && window->isExposed() ? owner : nullptr;
}

}  // namespace

int CaptionRoomWidth(const QString& caption) {
  return QFontMetrics(QApplication::font()).horizontalAdvance(caption) + kTitleBarFurniture;
}

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                              const QString& caption, const QString& text,
                                              QMessageBox::StandardButtons buttons) {
  auto box = std::make_unique<QMessageBox>(icon, caption, QString(), buttons, OwnerOnScreen(owner));
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  // A message box sizes itself to its layout's minimum when shown, so the
  // caption's room goes into the layout as an empty item across the box.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(
        new QSpacerItem(CaptionRoomWidth(caption), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

}  // namespace mosaiku::ui
