// The fixture first: core's colour names come before windows.h.
#include <cstdlib>

#include "WindowFixture.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/win32/FormFont.h"

namespace mosaiku::win32::testing {
namespace {

using DpiTest = WindowTest;

// The dots per inch the screen of this run is at: the runs in prefixes of
// their own name it, the suite's own run is at 96.
int ScreenDpi() {
  const char* dpi = std::getenv("MOSAIKU_TEST_DPI");
  return dpi == nullptr ? rules::kFormDpi : std::atoi(dpi);
}

RECT PlaceInClient(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// The form as the table lays it out at `dpi`: every control, the client
// area, the face and the status bar's panels.
void ExpectFormAt(const MainWindow& window, int dpi) {
  SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
  EXPECT_EQ(window.Dpi(), dpi);
  for (const rules::FormControlRow& row : rules::FormTable()) {
    SCOPED_TRACE(static_cast<int>(row.control));
    const rules::FormRect expected = rules::ScaledToDpi(row.place, dpi);
    const RECT place = PlaceInClient(window.Control(IdOf(row.control)));
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.Right());
    EXPECT_EQ(place.bottom, expected.Bottom());
    if (row.kind == rules::ControlKind::Label || row.kind == rules::ControlKind::PushButton) {
      const auto font = reinterpret_cast<HFONT>(
          SendMessageW(window.Control(IdOf(row.control)), WM_GETFONT, 0, 0));
      LOGFONTW face{};
      ASSERT_NE(GetObjectW(font, sizeof face, &face), 0);
      // The 8 points scaled; a stand-in face a little smaller, but never
      // below the form's own size.
      EXPECT_LE(-face.lfHeight, rules::FontPixelsAtDpi(dpi));
      EXPECT_GE(-face.lfHeight, dpi == rules::kFormDpi ? rules::kFormFontPixels
                                                       : rules::FontPixelsAtDpi(dpi) * 9 / 10);
    }
  }
  // Every label's longest text whole in its label, above 96 dots per inch;
  // at 96 the form keeps its face as it always was.
  if (dpi > rules::kFormDpi) {
    for (const rules::LabelText& label : rules::LongestLabelTexts()) {
      SCOPED_TRACE(label.text);
      const HWND control = window.Control(IdOf(label.label));
      const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
      RECT place;
      GetClientRect(control, &place);
      EXPECT_LE(WidestTextWidth(font, label.text), place.right);
    }
  }
  RECT client;
  GetClientRect(window.Handle(), &client);
  EXPECT_EQ(client.right, rules::ScaledToDpi(rules::kFormWidth, dpi));
  EXPECT_EQ(client.bottom, rules::ScaledToDpi(rules::kFormHeight, dpi));
  int panelEnds[2] = {};
  SendMessageW(window.Control(kStatusBar), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(panelEnds));
  EXPECT_EQ(panelEnds[0], rules::ScaledToDpi(rules::kFirstStatusPanelWidth, dpi));
}

// What the system sends as the window moves to a monitor at `dpi`: the frame
// it suggests holds the client area scaled, here at the screen's corner so
// that all of it is on the screen.
void MoveToMonitorAt(HWND window, int dpi) {
  RECT frame{0, 0, rules::ScaledToDpi(rules::kFormWidth, dpi),
             rules::ScaledToDpi(rules::kFormHeight, dpi)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  OffsetRect(&frame, -frame.left, -frame.top);
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
}

// The colours the box shows at device pixels, as painted on the screen.
COLORREF ShownAt(HWND box, int x, int y) {
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const HDC device = GetDC(box);
  const COLORREF shown = GetPixel(device, x, y);
  ReleaseDC(box, device);
  return shown;
}

TEST_F(DpiTest, TheFormIsLaidOutFromTheTableAtTheScreensDpi) {
  Open();
  ExpectFormAt(*window, ScreenDpi());
}

TEST_F(DpiTest, MovingToAMonitorOfAnotherScaleLaysTheFormOutAgain) {
  Open();
  const int start = ScreenDpi();
  for (const int dpi : {144, 192, 120, start}) {
    MoveToMonitorAt(window->Handle(), dpi);
    Pump();
    ExpectFormAt(*window, dpi);
  }
}

// At every scale a picture of the box's size in device pixels is shown one
// picture pixel a device pixel, and the probe reads the pixel under the
// pointer, the box's last device pixels included.
TEST_F(DpiTest, TheProbeReadsThePixelUnderThePointerAtEveryScale) {
  Open();
  const int start = ScreenDpi();
  for (const int dpi : {start, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    if (dpi != window->Dpi()) {
      MoveToMonitorAt(window->Handle(), dpi);
      Pump();
    }
    const rules::FormRect box =
        rules::ScaledToDpi(rules::FormRow(rules::FormControl::PictureBox).place, dpi);
    LoadThroughDialog(WritePhoto("box " + std::to_string(dpi) + ".jpg", box.width, box.height));
    ASSERT_TRUE(window->Loaded());
    const Picture& picture = window->CurrentPicture();
    ASSERT_EQ(picture.Width(), box.width);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{box.width / 2, box.height / 3},
                               std::pair{box.width - 1, box.height - 1}, std::pair{1, 1}}) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
      MouseOnPictureBox(WM_LBUTTONUP, 0, x, y);
      EXPECT_EQ(window->SwatchColor(), picture.Pixel(x, y));
      EXPECT_EQ(ShownAt(Control(kPictureBox), x, y), picture.Pixel(x, y));
    }
    MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, box.width, 5);
    MouseOnPictureBox(WM_LBUTTONUP, 0, box.width, 5);
    EXPECT_EQ(window->SwatchColor(), CLR_INVALID);
  }
}

}  // namespace
}  // namespace mosaiku::win32::testing
