// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"

namespace mosaiku::win32::testing {
namespace {

using FeedbackTest = WindowTest;

// One notification to play: the bar is put at the position, the code is sent, and the label must
// then read exactly the shown text.
struct TrackBarRow {
  const char* name;
  ControlId bar;
  ControlId label;
  int position;
  int notification;
  const char* shown;
};

TEST_F(FeedbackTest, EveryTrackBarNotificationShowsThePosition) {
  Open();
  // Before any notification the label is its bare caption, without a number.
  EXPECT_EQ(Text(kCellSizeLabel), "粗糙值");
  const TrackBarRow rows[] = {
      {"cell size dragged to its right end", kCellSizeTrackBar, kCellSizeLabel, 50, TB_THUMBTRACK,
       "粗糙值: 50"},
      {"cell size by a page key", kCellSizeTrackBar, kCellSizeLabel, 3, TB_PAGEDOWN, "粗糙值: 3"},
      {"spacing at its left end, the action ending", kSpacingTrackBar, kSpacingLabel, 0,
       TB_ENDTRACK, "间距值: 0"},
      {"spacing by an arrow key", kSpacingTrackBar, kSpacingLabel, 7, TB_LINEDOWN, "间距值: 7"},
      {"padding clicked in its channel", kPaddingTrackBar, kPaddingLabel, 10, TB_PAGEDOWN,
       "宽屏值: 10"},
  };
  // The rows share one window, so the cell size goes from 50 down to 3 without a reset between
  // them.
  for (const TrackBarRow& row : rows) {
    SCOPED_TRACE(row.name);
    MoveTrackBar(row.bar, row.position, row.notification);
    EXPECT_EQ(Text(row.label), row.shown);
  }
}

// The track bar's own keys: it moves, notifies its parent, and the label follows.
TEST_F(FeedbackTest, ArrowsStepByOnePageKeysByTwo) {
  // The bar starts at 1: Right gives 2, Page Down 4, Left 3, End 50. Right at 50 stays there, and
  // Page Up takes two off, to 48.
  Open();
  const HWND bar = Control(kCellSizeTrackBar);
  SetFocus(bar);
  const struct {
    WPARAM key;
    const char* shown;
  } presses[] = {{VK_RIGHT, "粗糙值: 2"}, {VK_NEXT, "粗糙值: 4"},   {VK_LEFT, "粗糙值: 3"},
                 {VK_END, "粗糙值: 50"},  {VK_RIGHT, "粗糙值: 50"}, {VK_PRIOR, "粗糙值: 48"}};
  for (const auto& press : presses) {
    SendMessageW(bar, WM_KEYDOWN, press.key, 1);
    // Bits 30 and 31 mark a key that was down and is now released, as in a real WM_KEYUP; the bar
    // ends its action on this message.
    SendMessageW(bar, WM_KEYUP, press.key, (3u << 30) | 1);
    EXPECT_EQ(Text(kCellSizeLabel), press.shown) << press.key;
  }
}

TEST_F(FeedbackTest, TheEndOfAnActionShowsTheNumberEvenWhenNothingMoved) {
  Open();
  // Sent straight to the window with the bar left at 0, so the label's number can come only from
  // the handling of the notification.
  SendMessageW(window->Handle(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
               reinterpret_cast<LPARAM>(Control(kPaddingTrackBar)));
  EXPECT_EQ(Text(kPaddingLabel), "宽屏值: 0");
  EXPECT_EQ(Text(kSpacingLabel), "间距值");
}

TEST_F(FeedbackTest, TheClockFollowsTheRegionalSettingsAndTheirChange) {
  Open();
  SendMessageW(window->Handle(), WM_TIMER, 1, 0);
  EXPECT_EQ(StatusPanel(1), "系统时间：09:05:07");

  // The time changes along with the settings, so 14:05:07 below proves that the tick was handled
  // and the old format was still in use.
  platform.time = {14, 5, 7};
  rules::RegionalTimeSettings american;
  american.LeadingZero = false;
  american.TwelveHour = true;
  platform.timeSettings = american;
  // Another section's change is not the clock's.
  const wchar_t policy[] = L"Policy";
  SendMessageW(window->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(policy));
  SendMessageW(window->Handle(), WM_TIMER, 1, 0);
  EXPECT_EQ(StatusPanel(1), "系统时间：14:05:07");

  const wchar_t intl[] = L"intl";
  SendMessageW(window->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
  EXPECT_EQ(StatusPanel(1), "系统时间：14:05:07");  // until the next tick
  SendMessageW(window->Handle(), WM_TIMER, 1, 0);
  EXPECT_EQ(StatusPanel(1), "系统时间：2:05:07 PM");
}

// Memory refused to a handler is told in the converter's words.
TEST_F(FeedbackTest, MemoryRefusedToAHandlerIsShownInTheOneWording) {
  Open();
  // Set only after Open, so that the failing read is the one the settings change causes inside the
  // message handler.
  platform.timeSettingsRunOutOfMemory = true;
  const wchar_t intl[] = L"intl";
  SendMessageW(window->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Not enough memory.");
  EXPECT_EQ(platform.messages[0].icon, MessageIcon::Error);
}

TEST_F(FeedbackTest, TheRealTimerTicksWhileMessagesTurn) {
  Open();
  // Ends as soon as the clock panel has text; 400 turns of at most 10 ms bound the wait to about
  // four seconds if no tick comes.
  for (int turn = 0; turn < 400 && StatusPanel(1).empty(); ++turn) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  EXPECT_EQ(StatusPanel(1), "系统时间：09:05:07");
}

}  // namespace
}  // namespace mosaiku::win32::testing
