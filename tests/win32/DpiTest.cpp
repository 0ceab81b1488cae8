// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/win32/FormFont.h"

namespace mosaiku::win32::testing {
namespace {

using DpiTest = WindowTest;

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

TEST_F(DpiTest, TheFormIsLaidOutFromTheTableAtTheScreensDpi) {
  Open();
  ExpectFormAt(*window, ScreenDpi());
}

TEST_F(DpiTest, MovingToAMonitorOfAnotherScaleLaysTheFormOutAgain) {
  Open();
  const int start = ScreenDpi();
  for (const int dpi : {144, 192, 120, start}) {
    MoveToMonitorAt(dpi);
    ExpectFormAt(*window, dpi);
  }
}

}  // namespace
}  // namespace mosaiku::win32::testing
