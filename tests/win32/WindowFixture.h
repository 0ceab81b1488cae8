#pragma once

// Core's colour names come before windows.h, which spells CLR_INVALID as a macro.
// clang-format off
#include "FakePlatform.h"
#include "mosaiku/win32/MainWindow.h"
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mosaiku::win32::testing {

// A window on screen with its start-up prompt answered No, a folder of its
// own for photos and pages, and helpers that drive it as the user does.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds and shows the window, with the picture the program was given, if
  // any; tests that change the options call it themselves.
  void Open(const std::filesystem::path& picture = {});

  HWND Control(ControlId id) const { return window->Control(id); }
  std::string Text(HWND control) const;
  std::string Text(ControlId id) const { return Text(Control(id)); }
  std::string Caption() const { return Text(window->Handle()); }
  std::string StatusPanel(int panel) const;
  // Turns the message loop as the program's own does, dialog keys included,
  // until nothing is left to do.
  void Pump();

  // A JPEG in the test's folder of busy pixels, at quality 90.
  std::filesystem::path WritePhoto(const std::string& name, int width, int height);
  // Loads through the open dialog, as the load button does.
  void LoadThroughDialog(const std::filesystem::path& photo);
  void ClickButton(ControlId id);
  // Alt and a letter as the keyboard sends them: the system key goes through
  // the program's loop, which makes the character and hands it to the form.
  void PressAlt(char letter);
  // Moves a track bar as the user does: its position, then the notification
  // it sends its parent.
  void MoveTrackBar(ControlId id, int position, int notification);
  // Ctrl and a letter as the keyboard sends them to the focused control,
  // through the program's loop.
  void PressControl(char letter);
  // The picture box's context menu, asked for with the mouse.
  void RightClickPictureBox();
  // A mouse message to the picture box at box coordinates (x, y).
  void MouseOnPictureBox(UINT message, WPARAM keys, int x, int y);
  // The dots per inch the screen of this run is at: the runs in prefixes of
  // their own name it (MOSAIKU_TEST_DPI); the suite's own run is at 96.
  static int ScreenDpi();
  // What the system sends as the window moves to a monitor at `dpi`, then the
  // loop turned: the frame it suggests holds the client area scaled, here at
  // the screen's corner so that all of it is on the screen.
  void MoveToMonitorAt(int dpi);

  FakePlatform platform;
  MainWindow::Options options;
  std::unique_ptr<MainWindow> window;
  std::filesystem::path folder;
};

}  // namespace mosaiku::win32::testing
