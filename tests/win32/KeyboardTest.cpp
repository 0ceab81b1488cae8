// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"

namespace mosaiku::win32::testing {
namespace {

class KeyboardTest : public WindowTest {
 protected:
  // A key pressed and released where the focus is, through the program's loop.
  void PressKey(WPARAM key) {
    const HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    Pump();
    PostMessageW(focus, WM_KEYUP, key, (3u << 30) | 1);
    Pump();
  }
  // What the system sends as another window takes the activation, and as the
  // form gets it back (a message box closed, Alt+Tab back).
  void Deactivate() { SendMessageW(window->Handle(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0); }
  void Activate() { SendMessageW(window->Handle(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0); }

  bool IsDefaultButton(ControlId id) const {
    return (GetWindowLongW(Control(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  }
};

TEST_F(KeyboardTest, TheFocusStartsOnTheConvertButtonAndComesBackWithTheActivation) {
  Open();
  Activate();
  EXPECT_EQ(GetFocus(), Control(kConvertButton)) << "at start";

  SetFocus(Control(kSpacingTrackBar));
  Deactivate();
  SetFocus(nullptr);  // the other window holds it meanwhile
  Activate();
  EXPECT_EQ(GetFocus(), Control(kSpacingTrackBar)) << "after another window";

  // Whatever hands the frame the focus hands it on.
  SetFocus(window->Handle());
  EXPECT_EQ(GetFocus(), Control(kSpacingTrackBar));
}

TEST_F(KeyboardTest, AControlThatCannotTakeTheFocusBackLeavesItToTheFirstStop) {
  Open();
  SetFocus(Control(kAboutButton));
  Deactivate();
  EnableWindow(Control(kAboutButton), FALSE);
  Activate();
  EXPECT_EQ(GetFocus(), Control(kConvertButton));
  EnableWindow(Control(kAboutButton), TRUE);
}

// Tab to the load button, Enter: the photo loads, the focus goes to the
// convert button, which is then the default, and Enter converts.
TEST_F(KeyboardTest, TheDefaultButtonFollowsTheFocusThroughAKeyboardLoad) {
  Open();
  Activate();
  EXPECT_TRUE(IsDefaultButton(kConvertButton));
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), Control(kCellSizeTrackBar));
  EXPECT_TRUE(IsDefaultButton(kConvertButton)) << "a track bar leaves the form's default";
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), Control(kLoadButton));
  EXPECT_TRUE(IsDefaultButton(kLoadButton));
  EXPECT_FALSE(IsDefaultButton(kConvertButton));

  platform.fileToChoose = WritePhoto("photo.jpg", 31, 23);
  PressKey(VK_RETURN);
  ASSERT_TRUE(window->Loaded());
  EXPECT_EQ(GetFocus(), Control(kConvertButton));
  EXPECT_TRUE(IsDefaultButton(kConvertButton));
  EXPECT_FALSE(IsDefaultButton(kLoadButton));

  PressKey(VK_RETURN);
  EXPECT_TRUE(std::filesystem::exists(folder / "Photo.html"));
  ASSERT_EQ(platform.questions.size(), 2u);
  EXPECT_EQ(platform.questions.back().caption, "Brownser?");
}

// From a track bar Enter presses the form's default button.
TEST_F(KeyboardTest, EnterOnATrackBarConverts) {
  Open();
  LoadThroughDialog(WritePhoto("photo.jpg", 13, 11));
  SetFocus(Control(kPaddingTrackBar));
  EXPECT_TRUE(IsDefaultButton(kConvertButton));
  EXPECT_FALSE(IsDefaultButton(kLoadButton));
  PressKey(VK_RETURN);
  EXPECT_TRUE(std::filesystem::exists(folder / "Photo.html"));
}

}  // namespace
}  // namespace mosaiku::win32::testing
