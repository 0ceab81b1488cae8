#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

namespace mosaiku::ui {

// A modal box as every box of the program shows it: its text as plain text, so
// a file named "<b>x</b>.jpg" shows those very characters, and at least as
// wide as its caption needs to show whole in a title bar beside the window
// manager's buttons. A box without an owner belongs to the active window; a
// box whose owner is not on screen yet stands alone, centred on the screen.
std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                              const QString& caption, const QString& text,
                                              QMessageBox::StandardButtons buttons);

// The narrowest box whose title bar shows `caption` whole: the caption's width
// in the application font, with room for the frame's icon and buttons.
int CaptionRoomWidth(const QString& caption);

}  // namespace mosaiku::ui
