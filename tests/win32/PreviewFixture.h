#pragma once

// The window's fixture first: core's colour names come before windows.h.
// clang-format off
#include "WindowFixture.h"
// clang-format on
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/win32/PreviewWindow.h"

namespace mosaiku::win32::testing {

// A drawing as 0xFFRRGGBB words, rows from the top.
struct Drawing {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

Drawing DecodedPng(const std::string& png);
void ExpectSameDrawing(const Drawing& actual, const Drawing& expected, const std::string& what);

// The Windows converter beside this test program, run in `folder` with these
// arguments; its exit status.
int RunConverter(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

// The window with a photo loaded and its page preview open, and what the
// tests read of the preview.
class PreviewTest : public WindowTest {
 protected:
  void OpenWithPhoto(const std::filesystem::path& photo);
  PreviewWindow& Preview() const;
  // Ctrl and a key as the keyboard sends them to the preview's page.
  void PressControlInPreview(WPARAM key);
  void Click(HWND button);
  void SetSettings(const TableSettings& settings, int notification);
  // The page as the canvas shows it on screen, the part the page covers.
  Drawing ShownPage() const;
  // The converter's `--preview` PNG of `photo` with these arguments besides.
  Drawing ConvertersPreview(const std::filesystem::path& photo,
                            const std::vector<std::string>& arguments);
  // A press of the left button on the canvas at client point (x, y).
  void PressOnCanvas(int x, int y);
  // What the probe's labels show, "Red=.. Green=.. Blue=..".
  std::string Probed() const;
};

std::string ProbeText(TColor color);
std::vector<std::string> SettingsArguments(const TableSettings& settings);

}  // namespace mosaiku::win32::testing
