// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32::testing {
namespace {

using FormTest = WindowTest;

RECT PlaceInClient(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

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
  EXPECT_FALSE(prompt.ownerVisible);
  EXPECT_TRUE(platform.shellTargets.empty());
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST_F(FormTest, YesOpensTheMakersPageThenTheWindowAndAboutAsksAgain) {
  platform.answers = {true, false};
  Open();
  ASSERT_EQ(platform.shellTargets.size(), 1u);
  EXPECT_NE(platform.shellTargets.front().find("about.html"), std::string::npos)
      << platform.shellTargets.front();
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
  EXPECT_EQ(client.right, 576);
  EXPECT_EQ(client.bottom, 305);

  // Wine adds an item of its own; the window's are Move and Close.
  HMENU menu = GetSystemMenu(handle, FALSE);
  for (const UINT kept : {SC_MOVE, SC_CLOSE}) {
    EXPECT_NE(GetMenuState(menu, kept, MF_BYCOMMAND), UINT(-1)) << kept;
  }
  for (const UINT removed : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
    EXPECT_EQ(GetMenuState(menu, removed, MF_BYCOMMAND), UINT(-1)) << removed;
  }

  RECT frame, workArea;
  GetWindowRect(handle, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  EXPECT_LE(std::abs((frame.left + frame.right) - (workArea.left + workArea.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (workArea.top + workArea.bottom)), 1);
}

struct ControlRow {
  ControlId id;
  const wchar_t* className;
  const char* text;
  RECT place;  // left, top, right, bottom in client pixels
};

TEST_F(FormTest, EveryControlAtItsPlaceWithItsCaption) {
  Open();
  const ControlRow rows[] = {
      {kRedLabel, L"Static", "Red", {8, 45, 52, 58}},
      {kGreenLabel, L"Static", "Green", {58, 45, 111, 58}},
      {kBlueLabel, L"Static", "Blue", {117, 45, 169, 58}},
      {kLoadButton, L"Button", "加载JPG图片", {8, 64, 105, 89}},
      {kCellSizeLabel, L"Static", "粗糙值", {8, 95, 81, 108}},
      {kCellSizeTrackBar, TRACKBAR_CLASSW, "", {1, 114, 169, 147}},
      {kSpacingLabel, L"Static", "间距值", {8, 153, 69, 166}},
      {kSpacingTrackBar, TRACKBAR_CLASSW, "", {1, 166, 169, 199}},
      {kPaddingLabel, L"Static", "宽屏值", {8, 198, 69, 211}},
      {kPaddingTrackBar, TRACKBAR_CLASSW, "", {1, 217, 169, 250}},
      {kConvertButton, L"Button", "转换(&V)", {8, 256, 83, 281}},
      {kAboutButton, L"Button", "关于(&A)", {89, 256, 164, 281}},
      {kSwatch, nullptr, "", {8, 2, 169, 41}},
      {kPictureBox, nullptr, "", {175, 0, 569, 279}},
      {kStatusBar, STATUSCLASSNAMEW, "『Tavrel』", {0, 286, 576, 305}},
  };
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.id);
    const HWND control = Control(row.id);
    ASSERT_NE(control, nullptr);
    if (row.className != nullptr) {
      EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), row.className), 0);
    }
    EXPECT_EQ(Text(control), row.text);
    const RECT place = PlaceInClient(control);
    EXPECT_EQ(place.left, row.place.left);
    EXPECT_EQ(place.top, row.place.top);
    EXPECT_EQ(place.right, row.place.right);
    EXPECT_EQ(place.bottom, row.place.bottom);
  }
  EXPECT_EQ(StatusPanel(0), "『Tavrel』");
  EXPECT_EQ(StatusPanel(1), "");
  int panelEnds[2] = {};
  ASSERT_EQ(SendMessageW(Control(kStatusBar), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(panelEnds)),
            2);
  EXPECT_EQ(panelEnds[0], 450);
  EXPECT_EQ(window->SwatchColor(), RGB(255, 255, 255));
}

TEST_F(FormTest, TrackBarsStepByOneAndTwoWithATickAtEveryValue) {
  Open();
  const struct {
    ControlId id;
    int minimum, maximum;
  } bars[] = {{kCellSizeTrackBar, 1, 50}, {kSpacingTrackBar, 0, 10}, {kPaddingTrackBar, 0, 10}};
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.id);
    const HWND control = Control(bar.id);
    EXPECT_EQ(SendMessageW(control, TBM_GETRANGEMIN, 0, 0), bar.minimum);
    EXPECT_EQ(SendMessageW(control, TBM_GETRANGEMAX, 0, 0), bar.maximum);
    EXPECT_EQ(SendMessageW(control, TBM_GETPOS, 0, 0), bar.minimum);
    EXPECT_EQ(SendMessageW(control, TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessageW(control, TBM_GETPAGESIZE, 0, 0), 2);
    // A tick at every value, the ends included.
    EXPECT_EQ(SendMessageW(control, TBM_GETNUMTICS, 0, 0), bar.maximum - bar.minimum + 1);
    EXPECT_TRUE(GetWindowLongW(control, GWL_STYLE) & TBS_AUTOTICKS);
  }
}

TEST_F(FormTest, TabGoesConvertCellSizeLoadSpacingPaddingAbout) {
  Open();
  const HWND handle = window->Handle();
  const ControlId order[] = {kConvertButton,   kCellSizeTrackBar, kLoadButton,   kSpacingTrackBar,
                             kPaddingTrackBar, kAboutButton,      kConvertButton};
  HWND current = Control(order[0]);
  for (std::size_t i = 1; i < std::size(order); ++i) {
    current = GetNextDlgTabItem(handle, current, FALSE);
    EXPECT_EQ(GetDlgCtrlID(current), order[i]) << "after stop " << i;
  }
}

TEST_F(FormTest, TheFormsFaceAtEightPoints) {
  Open();
  const auto font = reinterpret_cast<HFONT>(SendMessageW(Control(kLoadButton), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW face{};
  GetObjectW(font, sizeof face, &face);
  EXPECT_STREQ(face.lfFaceName, L"MS Sans Serif");
  EXPECT_EQ(face.lfHeight, -11);
}

}  // namespace
}  // namespace mosaiku::win32::testing
