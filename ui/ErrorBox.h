#pragma once

#include <QString>
#include <exception>
#include <new>
#include <string_view>

#include "Platform.h"
#include "mosaiku/core/MessageText.h"

class QWidget;

namespace mosaiku::ui {

// The standard error box: the application title as caption, an error icon,
// an OK button and the UTF-8 message with its full stop (rules::ErrorBoxText).
void ShowErrorBox(Platform& platform, QWidget* owner, std::string_view message);

// Runs one event handler and shows whatever it throws in the standard error
// box, so no exception ever unwinds through Qt's own frames. The window stays
// as the handler left it.
template <typename Handler>
void RunGuarded(Platform& platform, QWidget* owner, Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    ShowErrorBox(platform, owner, kNotEnoughMemory);
  } catch (const std::exception& error) {
    ShowErrorBox(platform, owner, error.what());
  } catch (...) {
    ShowErrorBox(platform, owner, "Unexpected error");
  }
}

}  // namespace mosaiku::ui
