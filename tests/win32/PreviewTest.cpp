// The fixture first: core's colour names come before windows.h.
#include "PreviewFixture.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PictureBoxMenu.h"
#include "mosaiku/rules/PreviewTexts.h"
#include "mosaiku/win32/FormFont.h"

namespace mosaiku::win32::testing {
namespace {

RECT FrameOf(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

rules::DesktopRect DesktopRectOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT TrackBarsOnScreen(const WindowTest& test, HWND cellSize, HWND spacing, HWND padding) {
  (void)test;
  RECT bars{};
  for (const HWND bar : {cellSize, spacing, padding}) {
    const RECT frame = FrameOf(bar);
    UnionRect(&bars, &bars, &frame);
  }
  return bars;
}

TEST_F(PreviewTest, ADoubleClickOpensItBesideTheWindowClearOfTheTrackBars) {
  Open();
  LoadThroughDialog(WritePhoto("photo.jpg", 61, 43));
  MouseOnPictureBox(WM_LBUTTONDBLCLK, MK_LBUTTON, 30, 30);
  Pump();
  ASSERT_NE(window->Preview(), nullptr);
  const HWND preview = Preview().Handle();
  EXPECT_TRUE(IsWindowVisible(preview));
  EXPECT_EQ(Text(preview), rules::kPreviewCaption);
  EXPECT_EQ(GetWindow(preview, GW_OWNER), window->Handle());

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT bars = TrackBarsOnScreen(*this, Control(kCellSizeTrackBar), Control(kSpacingTrackBar),
                                      Control(kPaddingTrackBar));
  const RECT frame = FrameOf(preview);
  // Asked for at its first size, scaled; the rule may make it smaller to
  // leave the bars free on this screen.
  RECT wanted{0, 0, rules::ScaledToDpi(rules::kPreviewSize.width, Preview().Dpi()),
              rules::ScaledToDpi(rules::kPreviewSize.height, Preview().Dpi())};
  AdjustWindowRectEx(&wanted, static_cast<DWORD>(GetWindowLongW(preview, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(preview, GWL_EXSTYLE)));
  const rules::DesktopRect expected =
      rules::PreviewWindowFrame(DesktopRectOf(FrameOf(window->Handle())),
                                {wanted.right - wanted.left, wanted.bottom - wanted.top},
                                DesktopRectOf(monitor.rcWork), DesktopRectOf(bars));
  EXPECT_EQ(DesktopRectOf(frame), expected);
  RECT overlap{};
  EXPECT_FALSE(IntersectRect(&overlap, &frame, &bars));

  // Closed, it is forgotten; the picture box's menu opens it again, first
  // of its entries as in every window.
  SendMessageW(preview, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(window->Preview(), nullptr);
  platform.menuChoice = kPagePreviewCommand;
  RightClickPictureBox();
  ASSERT_EQ(platform.menus.size(), 1u);
  std::vector<std::string> texts;
  for (const MenuEntry& entry : platform.menus.front()) {
    texts.push_back(entry.text);
  }
  std::vector<std::string> expectedTexts;
  for (const rules::PictureBoxEntry entry : rules::kPictureBoxMenu) {
    expectedTexts.emplace_back(rules::PictureBoxEntryText(entry));
  }
  EXPECT_EQ(texts, expectedTexts);
  ASSERT_NE(window->Preview(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Preview().Handle()));
}

// Before a photo is loaded it says so and draws nothing.
TEST_F(PreviewTest, BeforeALoadItSaysNoPhotoIsLoaded) {
  Open();
  platform.menuChoice = kPagePreviewCommand;
  RightClickPictureBox();
  ASSERT_NE(window->Preview(), nullptr);
  EXPECT_FALSE(Preview().ShowsPage());
  EXPECT_EQ(Text(Preview().Control(kFactsLine)), rules::kNoPhotoLoadedFacts);
  EXPECT_EQ(Text(Preview().Control(kZoomLine)), "");
  LoadThroughDialog(WritePhoto("photo.jpg", 20, 20));
  EXPECT_TRUE(Preview().ShowsPage());
  EXPECT_EQ(Text(Preview().Control(kFactsLine)), rules::PageFactsToolTip(20, 20, {1, 0, 0}));
}

// Ctrl+C in the preview and its page's menu copy the page as the main
// window's Ctrl+C does; the copy's report shows below the page.
TEST_F(PreviewTest, CtrlCAndThePagesMenuCopyThePage) {
  OpenWithPhoto(WritePhoto("photo.jpg", 47, 29));
  SetSettings({3, 1, 0}, TB_ENDTRACK);
  PressControl('C');
  ASSERT_EQ(platform.clipboard.size(), 1u);
  const std::string report = StatusPanel(0);
  PressControlInPreview('C');
  ASSERT_EQ(platform.clipboard.size(), 2u);
  EXPECT_EQ(platform.clipboard[1].html, platform.clipboard[0].html);
  EXPECT_EQ(platform.clipboard[1].png, platform.clipboard[0].png);
  EXPECT_EQ(platform.clipboard[1].dib, platform.clipboard[0].dib);
  EXPECT_EQ(Text(Preview().Control(kFactsLine)), report);

  platform.menuChoice = kCopyPreviewPageCommand;
  const HWND canvas = Preview().Control(kPageCanvas);
  POINT at{10, 10};
  ClientToScreen(canvas, &at);
  SendMessageW(canvas, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(canvas), MAKELPARAM(at.x, at.y));
  Pump();
  ASSERT_EQ(platform.menus.size(), 1u);
  ASSERT_EQ(platform.menus[0].size(), 1u);
  EXPECT_EQ(platform.menus[0][0].text, rules::kCopyPageEntry);
  EXPECT_EQ(platform.clipboard.size(), 3u);
}

// While a question of the main window waits, the preview is held still too.
TEST_F(PreviewTest, AQuestionHoldsThePreviewUntilItIsAnswered) {
  OpenWithPhoto(WritePhoto("photo.jpg", 20, 20));
  std::optional<bool> enabledWhileAsked;
  platform.whileAsked = [&] { enabledWhileAsked = IsWindowEnabled(Preview().Handle()) != FALSE; };
  ClickButton(kConvertButton);
  EXPECT_EQ(enabledWhileAsked, std::optional(false));
  EXPECT_TRUE(IsWindowEnabled(Preview().Handle()));
}

// At 1:1 the canvas shows the converter's PNG of the same photo and settings,
// pixel for pixel, at every scale; every move of a bar shows the new page at
// once, before the message loop turns.
TEST_F(PreviewTest, DrawsTheConvertersPreviewAndFollowsEveryTrackBarMoveAtEveryScale) {
  const std::filesystem::path photo = WritePhoto("photo.jpg", 61, 43);
  OpenWithPhoto(photo);
  PressControlInPreview('1');
  EXPECT_EQ(Text(Preview().Control(kActualSizeBox)), rules::kActualSizeCaption);
  EXPECT_EQ(SendMessageW(Preview().Control(kActualSizeBox), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Text(Preview().Control(kZoomLine)), "1:1");
  for (const TableSettings settings : {TableSettings{1, 0, 0}, TableSettings{3, 1, 1},
                                       TableSettings{6, 2, 0}, TableSettings{2, 0, 3}}) {
    SCOPED_TRACE(std::to_string(settings.CellSize) + " " + std::to_string(settings.Spacing) + " " +
                 std::to_string(settings.Padding));
    SetSettings(settings, TB_THUMBTRACK);
    EXPECT_EQ(Preview().PagePlacement().view.scale, 1.0);
    ExpectSameDrawing(ShownPage(), ConvertersPreview(photo, SettingsArguments(settings)), "at 1:1");
    const Picture& picture = window->CurrentPicture();
    EXPECT_EQ(Text(Preview().Control(kFactsLine)),
              rules::PageFactsToolTip(picture.Width(), picture.Height(), settings));
  }
}

// Fitted, the page fills the canvas as the page drawing's own mapping gives
// it; Ctrl+0 and Ctrl+1 switch, and the box follows.
TEST_F(PreviewTest, FitsThePageAndSwitchesWithItsKeys) {
  OpenWithPhoto(WritePhoto("photo.jpg", 61, 43));
  const TableSettings settings{2, 1, 0};
  SetSettings(settings, TB_ENDTRACK);
  const rules::PreviewPlacement fitted = Preview().PagePlacement();
  RECT canvas{};
  GetClientRect(Preview().Control(kPageCanvas), &canvas);
  EXPECT_GT(fitted.view.scale, 1.0);
  EXPECT_TRUE(fitted.view.width == canvas.right || fitted.view.height == canvas.bottom);
  EXPECT_EQ(Text(Preview().Control(kZoomLine)), rules::FittedZoomText(100 * fitted.view.scale));
  const SampledCells cells(window->CurrentPicture(), settings.CellSize);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), settings);
  Drawing expected{fitted.view.width, fitted.view.height, {}};
  expected.pixels.resize(static_cast<std::size_t>(expected.width) * expected.height);
  DrawPage(cells, geometry, fitted.view, expected.pixels);
  ExpectSameDrawing(ShownPage(), expected, "fitted");

  PressControlInPreview('1');
  EXPECT_EQ(Preview().PagePlacement().view.scale, 1.0);
  PressControlInPreview('0');
  EXPECT_EQ(Preview().PagePlacement(), fitted);
  EXPECT_EQ(SendMessageW(Preview().Control(kActualSizeBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Click(Preview().Control(kActualSizeBox));
  EXPECT_EQ(Preview().PagePlacement().view.scale, 1.0);
}

// A press and a drag over the page show the colour of the page pixel under
// the pointer in the main window's probe, fitted and at 1:1; off the page
// the probe keeps what it showed.
TEST_F(PreviewTest, APressAndADragProbeThePagePixelUnderThePointerAtEveryScale) {
  OpenWithPhoto(WritePhoto("photo.jpg", 61, 43));
  const TableSettings settings{3, 2, 1};
  SetSettings(settings, TB_ENDTRACK);
  const SampledCells cells(window->CurrentPicture(), settings.CellSize);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), settings);
  for (const bool actualSize : {false, true}) {
    SCOPED_TRACE(actualSize ? "1:1" : "fitted");
    PressControlInPreview(actualSize ? '1' : '0');
    const rules::PreviewPlacement placement = Preview().PagePlacement();
    for (const rules::PixelPoint at :
         {rules::PixelPoint{12, 12}, rules::PixelPoint{20, 31}, rules::PixelPoint{33, 27}}) {
      const rules::PixelPoint pixel{placement.origin.x + at.x, placement.origin.y + at.y};
      const std::optional<rules::PagePoint> page = rules::PagePointAt(placement, pixel);
      ASSERT_TRUE(page);
      PressOnCanvas(pixel.x, pixel.y);
      EXPECT_EQ(Probed(), ProbeText(PagePixel(cells, geometry, page->x, page->y)));
    }
    // A drag across the page.
    const HWND canvas = Preview().Control(kPageCanvas);
    const rules::PixelPoint start{placement.origin.x + 2, placement.origin.y + 2};
    SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    for (int step = 1; step <= 4; ++step) {
      const rules::PixelPoint pixel{start.x + 7 * step, start.y + 5 * step};
      SendMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pixel.x, pixel.y));
      const std::optional<rules::PagePoint> page = rules::PagePointAt(placement, pixel);
      ASSERT_TRUE(page);
      EXPECT_EQ(Probed(), ProbeText(PagePixel(cells, geometry, page->x, page->y)));
    }
    SendMessageW(canvas, WM_LBUTTONUP, 0, 0);
  }
  // Beyond the page at 1:1: nothing probed.
  const std::string before = Probed();
  RECT canvas{};
  GetClientRect(Preview().Control(kPageCanvas), &canvas);
  PressOnCanvas(canvas.right - 2, canvas.bottom - 2);
  EXPECT_EQ(Probed(), before);
}

// A page larger than the canvas scrolls at 1:1, by the bars and the keys,
// and shows the part scrolled to.
TEST_F(PreviewTest, APageLargerThanTheCanvasScrollsAtOneToOneAtEveryScale) {
  // Larger than the canvas at any scale: 1:1 is one page pixel a device pixel.
  const int width = rules::ScaledToDpi(997, ScreenDpi());
  const int height = rules::ScaledToDpi(701, ScreenDpi());
  OpenWithPhoto(WritePhoto("large.jpg", width, height));
  PressControlInPreview('1');
  const HWND canvas = Preview().Control(kPageCanvas);
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(canvas, SB_HORZ, &bar));
  RECT client{};
  GetClientRect(canvas, &client);
  EXPECT_EQ(static_cast<int>(bar.nPage), client.right);
  EXPECT_EQ(bar.nMax + 1, width + 16);
  // A step of the bar's arrow, and of the arrow keys.
  SendMessageW(canvas, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  SendMessageW(canvas, WM_KEYDOWN, VK_DOWN, 1);
  SendMessageW(canvas, WM_KEYDOWN, VK_DOWN, 1);
  SendMessageW(canvas, WM_KEYDOWN, VK_LEFT, 1);
  SendMessageW(canvas, WM_KEYDOWN, VK_RIGHT, 1);
  const int step = rules::ScaledToDpi(20, Preview().Dpi());
  const rules::PreviewPlacement placement = Preview().PagePlacement();
  EXPECT_EQ(placement.view.left, step);
  EXPECT_EQ(placement.view.top, 2 * step);
  SendMessageW(canvas, WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(Preview().PagePlacement().view.top, height + 16 - client.bottom);
  const SampledCells cells(window->CurrentPicture(), 1);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), {1, 0, 0});
  const rules::PreviewPlacement scrolled = Preview().PagePlacement();
  Drawing expected{scrolled.view.width, scrolled.view.height, {}};
  expected.pixels.resize(static_cast<std::size_t>(expected.width) * expected.height);
  DrawPage(cells, geometry, scrolled.view, expected.pixels);
  ExpectSameDrawing(ShownPage(), expected, "scrolled");
}

// The options row and the status line as laid out now: every text whole in
// its control, no two controls over each other, all inside the window.
void ExpectPreviewLaidOut(const PreviewWindow& preview) {
  SCOPED_TRACE("at " + std::to_string(preview.Dpi()) + " dpi");
  RECT client{};
  GetClientRect(preview.Handle(), &client);
  const auto font =
      reinterpret_cast<HFONT>(SendMessageW(preview.Control(kLightPageBox), WM_GETFONT, 0, 0));
  LOGFONTW face{};
  ASSERT_NE(GetObjectW(font, sizeof face, &face), 0);
  EXPECT_GE(-face.lfHeight, rules::FontPixelsAtDpi(preview.Dpi()) * 9 / 10);
  struct Captioned {
    int id;
    std::string_view text;
    int box;  // what a check box's square takes besides its text
  };
  const int square = rules::ScaledToDpi(13, preview.Dpi());
  for (const Captioned control :
       {Captioned{kActualSizeBox, rules::kActualSizeCaption, square},
        Captioned{kLightPageBox, rules::kLightPageCaption, square},
        Captioned{kMatteLabel, rules::kMatteCaption, 0},
        Captioned{kKeepTransparentBox, rules::kKeepTransparentCaption, square},
        Captioned{kMatteBox, rules::kWidestMatte, 0}}) {
    SCOPED_TRACE(control.text);
    RECT place{};
    GetClientRect(preview.Control(control.id), &place);
    EXPECT_LE(WidestTextWidth(font, control.text) + control.box, place.right);
  }
  std::vector<RECT> places;
  for (const int id : {kActualSizeBox, kLightPageBox, kToleranceBox, kToleranceArrows, kMatteLabel,
                       kMatteBox, kKeepTransparentBox, kPageCanvas, kFactsLine, kZoomLine}) {
    RECT place = FrameOf(preview.Control(id));
    MapWindowPoints(nullptr, preview.Handle(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_GE(place.left, 0) << id;
    EXPECT_GE(place.top, 0) << id;
    EXPECT_LE(place.right, client.right) << id;
    EXPECT_LE(place.bottom, client.bottom) << id;
    for (const RECT& other : places) {
      RECT overlap{};
      EXPECT_FALSE(IntersectRect(&overlap, &place, &other)) << id;
    }
    places.push_back(place);
  }
}

// At the screen's scale, and again on a move to a monitor of another: the
// layout of 96 dots per inch scaled, and 1:1 still one page pixel a device pixel.
TEST_F(PreviewTest, ItsControlsHoldTheirTextsAndLieApartAtEveryScale) {
  OpenWithPhoto(WritePhoto("photo.jpg", 61, 43));
  EXPECT_EQ(Preview().Dpi(), ScreenDpi());
  ExpectPreviewLaidOut(Preview());
  PressControlInPreview('1');
  for (const int dpi : {144, 192, 120, ScreenDpi()}) {
    RECT frame{0, 0, rules::ScaledToDpi(rules::kPreviewSize.width, dpi),
               rules::ScaledToDpi(rules::kPreviewSize.height, dpi)};
    SendMessageW(Preview().Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&frame));
    Pump();
    EXPECT_EQ(Preview().Dpi(), dpi);
    ExpectPreviewLaidOut(Preview());
    EXPECT_EQ(Preview().PagePlacement().view.scale, 1.0);
  }
}

}  // namespace
}  // namespace mosaiku::win32::testing
