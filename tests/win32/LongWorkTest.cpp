#include <thread>

#include "TestFiles.h"
#include "WindowFixture.h"

namespace mosaiku::win32::testing {
namespace {

// Work held on its thread until the window has shown its progress and its
// clock has ticked meanwhile; then the test's `act` runs, from that thread,
// as the user would act on the window.
class LongWorkTest : public WindowTest {
 protected:
  void HoldWorkThen(std::function<void(HWND progressWindow)> act) {
    options.progressDelay = std::chrono::milliseconds(0);
    options.progressShown = [this](HWND progressWindow) {
      controlsHeld = !IsWindowEnabled(Control(kLoadButton)) &&
                     !IsWindowEnabled(Control(kConvertButton)) &&
                     !IsWindowEnabled(Control(kCellSizeTrackBar));
      progress = progressWindow;
    };
    const auto hold = [this, act = std::move(act)](int) {
      if (acted.exchange(true)) {
        return;
      }
      // Bounded, so a window that never shows its progress fails rather than hangs.
      for (int wait = 0; wait < 20000 && (progress == nullptr || StatusPanel(1).empty()); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      clockTicked = !StatusPanel(1).empty();
      act(progress);
    };
    options.rowsDecoded = hold;
    options.rowWritten = hold;
    options.rowsMerged = hold;
  }

  // The next piece of work is held; the one before was let through.
  void HoldNextWork() {
    progress = nullptr;
    acted = false;
  }

  static void ClickCancel(HWND progressWindow) {
    // Sent, so the decode goes on only once the window has taken the click.
    SendMessageW(GetDlgItem(progressWindow, IDCANCEL), BM_CLICK, 0, 0);
  }

  std::atomic<HWND> progress{nullptr};
  std::atomic<bool> acted{true};
  bool controlsHeld = false;
  bool clockTicked = false;
};

TEST_F(LongWorkTest, ALongLoadShowsProgressAndCancelKeepsTheOldPhoto) {
  const std::filesystem::path old = WritePhoto("old.jpg", 30, 30);
  const std::filesystem::path tall = WritePhoto("tall.jpg", 48, 3000);
  HoldWorkThen(ClickCancel);
  Open();
  window->LoadChosenFile(old);
  HoldNextWork();
  window->LoadChosenFile(tall);
  EXPECT_NE(progress.load(), nullptr);
  EXPECT_TRUE(controlsHeld);
  EXPECT_TRUE(clockTicked);
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(window->CurrentPicture().Height(), 30);
  EXPECT_NE(Caption().find("old.jpg"), std::string::npos);
  EXPECT_TRUE(IsWindowEnabled(Control(kLoadButton)));
}

// The progress window writes in the form's face, which has the glyphs of a
// Chinese path, and its label holds a line of it.
TEST_F(LongWorkTest, TheProgressWindowWritesInTheFormsFace) {
  const std::filesystem::path tall = WritePhoto("照片 tall.jpg", 48, 3000);
  HWND label = nullptr;
  HFONT labelFont = nullptr;
  HFONT cancelFont = nullptr;
  int lineHeight = 0;
  int labelHeight = 0;
  std::string labelText;
  HoldWorkThen(ClickCancel);
  const auto progressShown = options.progressShown;
  options.progressShown = [&](HWND progressWindow) {
    progressShown(progressWindow);
    label = FindWindowExW(progressWindow, nullptr, L"Static", nullptr);
    labelFont = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    cancelFont = reinterpret_cast<HFONT>(
        SendMessageW(GetDlgItem(progressWindow, IDCANCEL), WM_GETFONT, 0, 0));
    labelText = Text(label);
    HDC device = GetDC(label);
    const HGDIOBJ before = SelectObject(device, labelFont);
    TEXTMETRICW metrics{};
    GetTextMetricsW(device, &metrics);
    SelectObject(device, before);
    ReleaseDC(label, device);
    lineHeight = metrics.tmHeight;
    RECT area{};
    GetClientRect(label, &area);
    labelHeight = area.bottom;
  };
  Open();
  HoldNextWork();
  window->LoadChosenFile(tall);
  ASSERT_NE(label, nullptr);
  const auto formFont =
      reinterpret_cast<HFONT>(SendMessageW(Control(kLoadButton), WM_GETFONT, 0, 0));
  EXPECT_EQ(labelFont, formFont);
  EXPECT_EQ(cancelFont, formFont);
  EXPECT_EQ(labelText,
            "Loading " + std::string(reinterpret_cast<const char*>(tall.u8string().c_str())));
  EXPECT_GE(labelHeight, lineHeight);
}

TEST_F(LongWorkTest, ACancelledExportLeavesThePreviousPageAndAsksNothing) {
  HoldWorkThen(ClickCancel);
  Open();
  window->LoadChosenFile(WritePhoto("tall.jpg", 48, 3000));
  HoldNextWork();
  const std::filesystem::path page = folder / "Photo.html";
  testing_support::WriteFile(page, std::string_view("the previous page"));
  ClickButton(kConvertButton);
  EXPECT_NE(progress.load(), nullptr);
  EXPECT_TRUE(clockTicked);
  EXPECT_EQ(testing_support::ReadAll(page), "the previous page");
  EXPECT_EQ(platform.questions.size(), 1u);  // the start-up prompt only
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(IsWindowEnabled(Control(kConvertButton)));
}

TEST_F(LongWorkTest, ACancelledCopyPutsNothingOnTheClipboard) {
  HoldWorkThen(ClickCancel);
  Open();
  window->LoadChosenFile(WritePhoto("tall.jpg", 48, 3000));
  HoldNextWork();
  const std::string status = StatusPanel(0);
  SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kCopyPageCommand, 1), 0);
  EXPECT_NE(progress.load(), nullptr);
  EXPECT_TRUE(controlsHeld);
  EXPECT_TRUE(clockTicked);
  EXPECT_FALSE(IsWindow(progress));
  EXPECT_TRUE(platform.clipboard.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(StatusPanel(0), status);
  EXPECT_TRUE(IsWindowEnabled(Control(kConvertButton)));
}

TEST_F(LongWorkTest, ClosingDuringALoadStopsItAndClosesOnceItEnded) {
  HoldWorkThen([this](HWND) { SendMessageW(window->Handle(), WM_CLOSE, 0, 0); });
  Open();
  const HWND handle = window->Handle();
  HoldNextWork();
  window->LoadChosenFile(WritePhoto("tall.jpg", 48, 3000));
  Pump();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(window->Handle(), nullptr);
  EXPECT_FALSE(window->Loaded());
  EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace mosaiku::win32::testing
