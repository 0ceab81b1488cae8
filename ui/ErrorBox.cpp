/*
 * Passes a UTF-8 message through WithFullStop, converts it to a QString and hands it to the
 * platform's message box.
 */
#include "ErrorBox.h"

#include "ApplicationTitle.h"
#include "mosaiku/core/MessageText.h"

namespace mosaiku::ui {

QString ErrorBoxText(std::string_view message) {
  return QString::fromStdString(WithFullStop(message));
}

void ShowErrorBox(Platform& platform, QWidget* owner, std::string_view message) {
  platform.ShowMessage(owner, kApplicationTitle, ErrorBoxText(message), MessageIcon::Error);
}

}  // namespace mosaiku::ui
