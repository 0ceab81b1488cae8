#include "WindowFixture.h"
#include "mosaiku/rules/FormTable.h"

namespace mosaiku::win32::testing {
namespace {

using ProbeTest = WindowTest;

std::string Channels(TColor color) {
  return std::to_string(RedOf(color)) + "," + std::to_string(GreenOf(color)) + "," +
         std::to_string(BlueOf(color));
}

TEST_F(ProbeTest, BeforeAnyLoadTheStartUpPictureIsNeverProbed) {
  Open();
  MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
  MouseOnPictureBox(WM_MOUSEMOVE, MK_LBUTTON, 120, 110);
  MouseOnPictureBox(WM_LBUTTONUP, 0, 120, 110);
  EXPECT_EQ(window->SwatchColor(), RGB(255, 255, 255));
  EXPECT_EQ(Text(kRedLabel), "Red");
  EXPECT_EQ(Text(kGreenLabel), "Green");
  EXPECT_EQ(Text(kBlueLabel), "Blue");
}

struct ProbeRow {
  const char* name;
  int boxX, boxY;
  int pictureX, pictureY;  // the pixel displayed there; -1: none
};

// A 39 x 41 photo stretched over the 394 x 279 box: each box pixel reads the
// picture pixel painted under it.
TEST_F(ProbeTest, APressReadsThePixelDisplayedUnderThePointer) {
  Open();
  LoadThroughDialog(WritePhoto("small.jpg", 39, 41));
  ASSERT_TRUE(window->Loaded());
  const Picture& picture = window->CurrentPicture();
  const ProbeRow rows[] = {
      {"top left corner", 0, 0, 0, 0},
      {"inside", 200, 100, 19, 14},
      {"bottom right corner", 393, 278, 38, 40},
      {"first box column of the second picture column", 11, 7, 1, 1},
  };
  for (const ProbeRow& row : rows) {
    SCOPED_TRACE(row.name);
    MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, row.boxX, row.boxY);
    MouseOnPictureBox(WM_LBUTTONUP, 0, row.boxX, row.boxY);
    const TColor expected = picture.Pixel(row.pictureX, row.pictureY);
    EXPECT_EQ(Channels(window->SwatchColor()), Channels(expected));
    EXPECT_EQ(Text(kRedLabel), "Red=" + std::to_string(RedOf(expected)));
    EXPECT_EQ(Text(kGreenLabel), "Green=" + std::to_string(GreenOf(expected)));
    EXPECT_EQ(Text(kBlueLabel), "Blue=" + std::to_string(BlueOf(expected)));
  }
}

TEST_F(ProbeTest, ALeftDragKeepsProbingAndLeavingTheBoxReadsNoPixel) {
  Open();
  LoadThroughDialog(WritePhoto("box sized.jpg", 394, 279));
  const Picture& picture = window->CurrentPicture();
  MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
  EXPECT_EQ(GetCapture(), Control(kPictureBox));
  MouseOnPictureBox(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 300, 200);
  EXPECT_EQ(window->SwatchColor(), picture.Pixel(300, 200));
  for (const auto& [x, y] :
       {std::pair{394, 100}, std::pair{100, 279}, std::pair{-1, 5}, std::pair{5, -3}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    MouseOnPictureBox(WM_MOUSEMOVE, MK_LBUTTON, x, y);
    EXPECT_EQ(window->SwatchColor(), CLR_INVALID);
    EXPECT_EQ(Text(kRedLabel), "Red=255");
    EXPECT_EQ(Text(kGreenLabel), "Green=255");
    EXPECT_EQ(Text(kBlueLabel), "Blue=255");
  }
  MouseOnPictureBox(WM_LBUTTONUP, 0, 5, -3);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A left drag that began elsewhere (on the form, on another window) reads
// nothing as it crosses the box, nor does one begun after the box's own ended.
TEST_F(ProbeTest, OnlyAPressOnTheBoxStartsAProbingDrag) {
  Open();
  LoadThroughDialog(WritePhoto("box sized.jpg", 394, 279));
  const Picture& picture = window->CurrentPicture();
  MouseOnPictureBox(WM_MOUSEMOVE, MK_LBUTTON, 120, 80);
  EXPECT_EQ(window->SwatchColor(), RGB(255, 255, 255));
  EXPECT_EQ(Text(kRedLabel), "Red");

  MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
  MouseOnPictureBox(WM_LBUTTONUP, 0, 10, 20);
  ASSERT_EQ(window->SwatchColor(), picture.Pixel(10, 20));
  MouseOnPictureBox(WM_MOUSEMOVE, MK_LBUTTON, 200, 150);
  EXPECT_EQ(window->SwatchColor(), picture.Pixel(10, 20));

  // A drag whose capture is taken away (a box shows, another window takes the
  // pointer) ends there.
  MouseOnPictureBox(WM_LBUTTONDOWN, MK_LBUTTON, 30, 40);
  ReleaseCapture();
  MouseOnPictureBox(WM_MOUSEMOVE, MK_LBUTTON, 250, 160);
  EXPECT_EQ(window->SwatchColor(), picture.Pixel(30, 40));
}

TEST_F(ProbeTest, ARightPressProbesButARightDragDoesNot) {
  Open();
  LoadThroughDialog(WritePhoto("box sized.jpg", 394, 279));
  const Picture& picture = window->CurrentPicture();
  MouseOnPictureBox(WM_RBUTTONDOWN, MK_RBUTTON, 50, 60);
  EXPECT_EQ(window->SwatchColor(), picture.Pixel(50, 60));
  MouseOnPictureBox(WM_MOUSEMOVE, MK_RBUTTON, 250, 200);
  MouseOnPictureBox(WM_MOUSEMOVE, 0, 251, 200);
  EXPECT_EQ(window->SwatchColor(), picture.Pixel(50, 60));
  MouseOnPictureBox(WM_RBUTTONUP, 0, 250, 200);
}

// The colours the box shows at device pixels, as painted on the screen.
COLORREF ShownAt(HWND box, int x, int y) {
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const HDC device = GetDC(box);
  const COLORREF shown = GetPixel(device, x, y);
  ReleaseDC(box, device);
  return shown;
}

// At every scale a picture of the box's size in device pixels is shown one
// picture pixel a device pixel, and the probe reads the pixel under the
// pointer, the box's last device pixels included.
TEST_F(ProbeTest, ReadsThePixelUnderThePointerAtEveryScale) {
  Open();
  const int start = ScreenDpi();
  for (const int dpi : {start, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    if (dpi != window->Dpi()) {
      MoveToMonitorAt(dpi);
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
