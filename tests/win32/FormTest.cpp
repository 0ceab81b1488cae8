// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32::testing {
namespace {

using FormTest = WindowTest;
using rules::FormControl;

// The control's rectangle in its parent's client coordinates, the ones the form table uses.
// GetWindowRect answers in screen coordinates, so both corners are mapped as two points.
RECT PlaceInClient(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// The buffer starts empty, so a failed call gives an empty string, which matches no expected
// class.
std::wstring ClassOf(HWND control) {
  wchar_t name[64] = L"";
  GetClassNameW(control, name, 64);
  return name;
}

TEST_F(FormTest, TheDonationPromptComesAloneBeforeTheWindow) {
  platform.answers = {false};
  Open();
  ASSERT_EQ(platform.questions.size(), 1u);
  const FakePlatform::Question& prompt = platform.questions.front();
  EXPECT_EQ(prompt.caption, "捐助『Tavrel』?");
  EXPECT_EQ(prompt.text.substr(0, prompt.text.find('\n')),
            "本软件是属于免费软件 not useful,but fun");
  EXPECT_EQ(prompt.defaultAnswer, DefaultAnswer::No);
  // False for a null owner as well as for a window not yet shown.
  EXPECT_FALSE(prompt.ownerVisible);
  EXPECT_TRUE(platform.shellTargets.empty());
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST_F(FormTest, YesOpensTheMakersPageThenTheWindowAndAboutAsksAgain) {
  // Yes goes to the start-up prompt and No to the About button. The third question, from Alt+A,
  // finds the queue empty and gets No too, so the shell is called once in all.
  platform.answers = {true, false};
  Open();
  ASSERT_EQ(platform.shellTargets.size(), 1u);
  EXPECT_NE(platform.shellTargets.front().find("about.html"), std::string::npos)
      << platform.shellTargets.front();
  // The whole record in order: the shell call follows the question, with nothing before or
  // between.
  EXPECT_EQ(platform.asked, (std::vector<std::string>{"question", "shell"}));
  ClickButton(kAboutButton);
  ASSERT_EQ(platform.questions.size(), 2u);
  EXPECT_TRUE(platform.questions.back().ownerVisible);
  EXPECT_EQ(platform.shellTargets.size(), 1u);
  PressAlt('A');
  ASSERT_EQ(platform.questions.size(), 3u);
  EXPECT_EQ(platform.questions.back().caption, "捐助『Tavrel』?");
}

TEST_F(FormTest, AFixedDialogFrameWithCaptionCloseBoxMoveAndClose) {
  Open();
  const HWND handle = window->Handle();
  EXPECT_EQ(Caption(), "Mosaiku Ver1.0");
  const auto style = GetWindowLongW(handle, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  // Any icon the window or its class has would stand in the title bar.
  EXPECT_EQ(GetClassLongPtrW(handle, GCLP_HICON), 0);
  EXPECT_EQ(GetClassLongPtrW(handle, GCLP_HICONSM), 0);
  EXPECT_EQ(SendMessageW(handle, WM_GETICON, ICON_BIG, 0), 0);
  RECT client;
  GetClientRect(handle, &client);
  // The unscaled table sizes, so this holds on a screen at the form's own dpi; other scales are
  // covered by DpiTest.
  EXPECT_EQ(client.right, rules::kFormWidth);
  EXPECT_EQ(client.bottom, rules::kFormHeight);

  // Wine adds an item of its own; the window's are Move and Close.
  HMENU menu = GetSystemMenu(handle, FALSE);
  for (const UINT kept : {SC_MOVE, SC_CLOSE}) {
    // GetMenuState answers -1 for a command the menu does not hold, so the same value tells kept
    // items from removed ones.
    EXPECT_NE(GetMenuState(menu, kept, MF_BYCOMMAND), UINT(-1)) << kept;
  }
  for (const UINT removed : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
    EXPECT_EQ(GetMenuState(menu, removed, MF_BYCOMMAND), UINT(-1)) << removed;
  }

  RECT frame, workArea;
  GetWindowRect(handle, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  // Left plus right is twice the centre, which avoids halves. A frame 645 wide in a work area from
  // 0 to 1920 may lie from 637 to 1282: 1919 against 1920, within the 1 allowed.
  EXPECT_LE(std::abs((frame.left + frame.right) - (workArea.left + workArea.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (workArea.top + workArea.bottom)), 1);
}

// Null for a kind without a system class; the caller then skips the class check but still tests
// caption and place.
const wchar_t* ClassOfKind(rules::ControlKind kind) {
  switch (kind) {
    case rules::ControlKind::Label:
      return L"Static";
    case rules::ControlKind::PushButton:
      return L"Button";
    case rules::ControlKind::TrackBar:
      return TRACKBAR_CLASSW;
    case rules::ControlKind::StatusBar:
      return STATUSCLASSNAMEW;
    default:
      return nullptr;  // the window's own classes
  }
}

TEST_F(FormTest, EveryControlWhereTheFormTablePutsItWithItsCaption) {
  Open();
  for (const rules::FormControlRow& row : rules::FormTable()) {
    SCOPED_TRACE(static_cast<int>(row.control));
    const HWND control = Control(IdOf(row.control));
    ASSERT_NE(control, nullptr);
    if (const wchar_t* className = ClassOfKind(row.kind)) {
      // Window class names ignore case, so the spelling the system registered does not matter.
      EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), className), 0);
    }
    EXPECT_EQ(Text(control), row.caption);
    const RECT place = PlaceInClient(control);
    EXPECT_EQ(place.left, row.place.left);
    EXPECT_EQ(place.top, row.place.top);
    EXPECT_EQ(place.right, row.place.Right());
    EXPECT_EQ(place.bottom, row.place.Bottom());
  }
  EXPECT_EQ(StatusPanel(0), rules::FormRow(rules::FormControl::StatusBar).caption);
  // The clock panel stays empty until the first timer tick fills it.
  EXPECT_EQ(StatusPanel(1), "");
  int panelEnds[2] = {};
  // SB_GETPARTS returns the number of panels, which must be two before the first end is worth
  // reading.
  ASSERT_EQ(SendMessageW(Control(kStatusBar), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(panelEnds)),
            2);
  EXPECT_EQ(panelEnds[0], rules::kFirstStatusPanelWidth);
  EXPECT_EQ(window->SwatchColor(), RGB(255, 255, 255));
}

TEST_F(FormTest, TrackBarsHaveTheTablesRangeStepsAndATickAtEveryValue) {
  Open();
  int bars = 0;
  for (const rules::FormControlRow& row : rules::FormTable()) {
    if (row.kind != rules::ControlKind::TrackBar) {
      continue;
    }
    SCOPED_TRACE(static_cast<int>(row.control));
    ++bars;
    const HWND control = Control(IdOf(row.control));
    const rules::TrackBarRange range = row.range;
    EXPECT_EQ(SendMessageW(control, TBM_GETRANGEMIN, 0, 0), range.minimum);
    EXPECT_EQ(SendMessageW(control, TBM_GETRANGEMAX, 0, 0), range.maximum);
    // Each bar starts at its minimum, which gives the page its first settings of 1, 0 and 0.
    EXPECT_EQ(SendMessageW(control, TBM_GETPOS, 0, 0), range.minimum);
    EXPECT_EQ(SendMessageW(control, TBM_GETLINESIZE, 0, 0), range.lineStep);
    EXPECT_EQ(SendMessageW(control, TBM_GETPAGESIZE, 0, 0), range.pageStep);
    // The table's ticks are one a value: the ends included.
    ASSERT_EQ(range.tickEvery, 1);
    // The count takes in both ends: a range of 1 to 50 has 50 - 1 + 1 = 50 ticks.
    EXPECT_EQ(SendMessageW(control, TBM_GETNUMTICS, 0, 0), range.maximum - range.minimum + 1);
    EXPECT_TRUE(GetWindowLongW(control, GWL_STYLE) & TBS_AUTOTICKS);
  }
  // Without this count the test would pass even if the table held no track bar and the loop
  // checked nothing.
  EXPECT_EQ(bars, 3);
}

TEST_F(FormTest, TabGoesInTheTablesOrderAndRoundAgain) {
  Open();
  const HWND handle = window->Handle();
  std::vector<FormControl> order = rules::TabOrder();
  ASSERT_EQ(order.front(), FormControl::ConvertButton);
  // The first stop is added again at the end, so the last step of the loop checks that Tab wraps
  // round.
  order.push_back(order.front());
  HWND current = Control(IdOf(order[0]));
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Each step starts from the control just found, not from the expected one, so the walk follows
    // the window's real order.
    current = GetNextDlgTabItem(handle, current, FALSE);
    EXPECT_EQ(GetDlgCtrlID(current), IdOf(order[i])) << "after stop " << i;
  }
}

TEST_F(FormTest, TheFormsFaceAtEightPoints) {
  Open();
  const auto font = reinterpret_cast<HFONT>(SendMessageW(Control(kLoadButton), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW face{};
  GetObjectW(font, sizeof face, &face);
  EXPECT_EQ(Utf8(face.lfFaceName), rules::kFormFontFace);
  // A negative lfHeight asks for the height of the characters, a positive one for the whole cell,
  // so the sign is part of what is checked.
  EXPECT_EQ(face.lfHeight, -rules::kFormFontPixels);
}

}  // namespace
}  // namespace mosaiku::win32::testing
