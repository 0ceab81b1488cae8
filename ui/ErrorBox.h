#pragma once

#include <QString>
#include <exception>
#include <new>
#include <string_view>

#include "Platform.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/rules/WorkTexts.h"

class QWidget;

namespace mosaiku::ui {

// The standard error box: the application title as caption, an error icon,
// an OK button and the UTF-8 message with its full stop (rules::ErrorBoxText).
void ShowErrorBox(Platform& platform, QWidget* owner, std::string_view message);

// Runs code of the program's own outside the form (its start, the desktop's
// reports) and shows whatever it throws in the standard error box, in the
// form's wording, so no exception ever unwinds through Qt's own frames.
template <typename Handler>
void RunGuarded(Platform& platform, QWidget* owner, Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(platform, owner, MessageOf(error));
  } catch (...) {
    ShowErrorBox(platform, owner, rules::kUnexpectedError);
  }
}

}  // namespace mosaiku::ui
