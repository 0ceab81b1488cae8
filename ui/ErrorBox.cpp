/*
 * Shows an error through the Platform interface, converting the shared title and the worded
 * message to Qt text.
 */
#include "ErrorBox.h"

#include "Utf8Text.h"
#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::ui {

void ShowErrorBox(Platform& platform, QWidget* owner, std::string_view message) {
  platform.ShowMessage(owner, FromUtf8(rules::kApplicationTitle),
                       FromUtf8(rules::ErrorBoxText(message)), MessageIcon::Error);
}

}  // namespace mosaiku::ui
