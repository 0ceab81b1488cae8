// The fixture first: core's colour names come before windows.h.
// clang-format off
#include "PreviewFixture.h"
// clang-format on
#include <cstring>
#include <sstream>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/win32/ClipboardFormats.h"
#include "mosaiku/win32/WideText.h"
#include "mosaiku/win32/WindowsPlatform.h"

namespace mosaiku::win32::testing {
namespace {

// What the Qt window copies as HTML: the mail page's table as core writes it,
// every colour kept.
std::string MailTable(const Picture& picture, const TableSettings& settings) {
  std::ostringstream page;
  OstreamSink sink(page);
  WriteLightPage(picture, {.table = settings, .Tolerance = 0.0, .Markup = PageMarkup::Mail}, sink);
  // The body is copied into a string of its own within this expression, because the page text it
  // is cut from is a temporary that ends with it.
  return std::string(PageBody(page.str()));
}

// The page of today as the preview draws it at 1:1.
Drawing PreviewDrawing(const Picture& picture, const TableSettings& settings) {
  // Columns and rows come from the sampled cells, and the page size follows from them, so the
  // drawing always matches the geometry it is drawn with.
  const SampledCells cells(picture, settings.CellSize);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), settings);
  Drawing drawing{static_cast<int>(geometry.pageWidth), static_cast<int>(geometry.pageHeight), {}};
  // The buffer must have its full size before drawing, which writes into it. The cast comes before
  // the multiplication so that the product is not worked out in int.
  drawing.pixels.resize(static_cast<std::size_t>(drawing.width) * drawing.height);
  DrawPage(cells, geometry, {.width = drawing.width, .height = drawing.height}, drawing.pixels);
  return drawing;
}

// Reads a clipboard bitmap into the same top-down, opaque form the preview drawing has, so that
// the two can be compared pixel by pixel. Bytes that are too short add a failure and give back an
// empty or unfilled drawing instead of being read past their end.
Drawing DecodedBitmap(std::string_view dib) {
  BITMAPINFOHEADER header{};
  if (dib.size() < sizeof header) {
    ADD_FAILURE() << "no bitmap header in " << dib.size() << " bytes";
    return {};
  }
  std::memcpy(&header, dib.data(), sizeof header);
  EXPECT_EQ(header.biSize, sizeof header);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_GT(header.biHeight, 0);  // bottom-up, as every program reads it
  Drawing drawing{header.biWidth, header.biHeight, {}};
  const std::size_t row = static_cast<std::size_t>(drawing.width);
  drawing.pixels.resize(row * drawing.height);
  // Four bytes a pixel, and no padding to count, since 32-bit rows already end on the four-byte
  // boundary a bitmap asks for. Extra bytes at the end are accepted, because a global memory block
  // may be larger than what was asked for.
  if (dib.size() < sizeof header + drawing.pixels.size() * 4) {
    ADD_FAILURE() << "bitmap rows cut short";
    return drawing;
  }
  for (int y = 0; y < drawing.height; ++y) {
    // Turns the rows over: the bitmap stores the bottom row first, so with 3 rows, row 0 is taken
    // from stored row 2, row 1 from row 1 and row 2 from row 0.
    std::memcpy(drawing.pixels.data() + row * y,
                dib.data() + sizeof header + row * 4 * (drawing.height - 1 - y), row * 4);
  }
  for (std::uint32_t& pixel : drawing.pixels) {
    pixel |= 0xFF000000u;  // the fourth byte is not the picture's
  }
  return drawing;
}

std::string FragmentOf(std::string_view cfHtml) {
  // The offsets count bytes from the start of the whole clipboard text, header included, and the
  // end is the first byte after the fragment, so their difference is its length.
  const HtmlClipboardOffsets offsets = HtmlClipboardOffsetsOf(cfHtml);
  return std::string(
      cfHtml.substr(offsets.startFragment, offsets.endFragment - offsets.startFragment));
}

class CopyTest : public WindowTest {
 protected:
  // Opens the window, loads a 47 by 29 photo and moves the three sliders as a finished drag does.
  // The window is created in here, so a test that changes the options does so before calling this.
  void LoadAndSet(const TableSettings& settings) {
    Open();
    LoadThroughDialog(WritePhoto("photo.jpg", 47, 29));
    MoveTrackBar(kCellSizeTrackBar, settings.CellSize, TB_ENDTRACK);
    MoveTrackBar(kSpacingTrackBar, settings.Spacing, TB_ENDTRACK);
    MoveTrackBar(kPaddingTrackBar, settings.Padding, TB_ENDTRACK);
  }

  // Works out the status text from core's own numbers instead of a fixed string. The two sizes
  // passed in are those of the picture on the clipboard, which can be smaller than the page; the
  // page's own size is computed here. It reads the current photo, so call it while the copied one
  // is still loaded.
  std::string ExpectedStatus(const TableSettings& settings, int pictureWidth,
                             int pictureHeight) const {
    const Picture& picture = window->CurrentPicture();
    // These facts serve only for their column and row counts, from which the geometry follows; the
    // facts reported are those of the mail page below.
    const PageFacts today = FactsOfPage(picture.Width(), picture.Height(), settings);
    const PageGeometry geometry = GeometryOf(today.columns, today.rows, settings);
    rules::CopiedPageFacts facts;
    facts.page = FactsOfLightPage(
        picture, {.table = settings, .Tolerance = 0.0, .Markup = PageMarkup::Mail});
    facts.pageWidth = geometry.pageWidth;
    facts.pageHeight = geometry.pageHeight;
    facts.pictureWidth = pictureWidth;
    facts.pictureHeight = pictureHeight;
    facts.largestPicture = options.largestClipboardPicture;
    return rules::CopiedPageText(facts);
  }
};

TEST_F(CopyTest, CtrlCPutsTheMailTableAndThePreviewsDrawingOnTheClipboard) {
  const TableSettings settings{4, 2, 1};
  LoadAndSet(settings);
  PressControl('C');
  // The streamed text is evaluated only when the assertion fails, which is when there is a first
  // message to show.
  ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;
  ASSERT_EQ(platform.clipboard.size(), 1u);
  const ClipboardPage& page = platform.clipboard.front();
  EXPECT_EQ(page.html, MailTable(window->CurrentPicture(), settings));
  const Drawing preview = PreviewDrawing(window->CurrentPicture(), settings);
  ExpectSameDrawing(DecodedPng(page.png), preview, "PNG");
  ExpectSameDrawing(DecodedBitmap(page.dib), preview, "bitmap");
  EXPECT_EQ(StatusPanel(0), ExpectedStatus(settings, preview.width, preview.height));
  // The window has to be left ready for use once the copy is done.
  EXPECT_TRUE(IsWindowEnabled(Control(kLoadButton)));
}

TEST_F(CopyTest, ThePictureBoxMenuOffersThePreviewTheLoadTheCopyAndThePasteAndCopies) {
  const TableSettings settings{3, 0, 2};
  LoadAndSet(settings);
  // The test platform answers the menu with this choice, so one right click both records the
  // entries and runs the copy.
  platform.menuChoice = kCopyPageCommand;
  RightClickPictureBox();
  ASSERT_EQ(platform.menus.size(), 1u);
  // This refers into the platform's list of menus, so it is read before the next right click,
  // which may add to that list and move it.
  const std::vector<MenuEntry>& entries = platform.menus.front();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, "页面预览");
  EXPECT_EQ(entries[0].command, kPagePreviewCommand);
  EXPECT_EQ(entries[1].text, rules::kLoadButtonCaption);
  EXPECT_EQ(entries[1].command, kLoadButton);
  EXPECT_EQ(entries[2].text, "复制页面");
  EXPECT_EQ(entries[2].command, kCopyPageCommand);
  EXPECT_EQ(entries[3].text, "粘贴图片");
  EXPECT_EQ(entries[3].command, kPastePictureCommand);
  ASSERT_EQ(platform.clipboard.size(), 1u);
  EXPECT_EQ(platform.clipboard.front().html, MailTable(window->CurrentPicture(), settings));

  // The entry's command as the menu sends it, and the load entry opens the dialog.
  SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kCopyPageCommand, 0), 0);
  EXPECT_EQ(platform.clipboard.size(), 2u);
  platform.menuChoice = kLoadButton;
  // With no file to choose the dialog ends without a load; what counts is that it was the last
  // thing asked for.
  platform.fileToChoose.reset();
  RightClickPictureBox();
  EXPECT_EQ(platform.asked.back(), "open dialog");
}

TEST_F(CopyTest, NothingIsCopiedBeforeAPhotoIsLoaded) {
  Open();
  platform.menuChoice = kCopyPageCommand;
  // All three ways to a copy are tried, the key, the menu and the bare command, and none may touch
  // the clipboard, show a message or change the status text.
  PressControl('C');
  RightClickPictureBox();
  SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(kCopyPageCommand, 0), 0);
  EXPECT_TRUE(platform.clipboard.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(StatusPanel(0), rules::kStatusPanelText);
}

TEST_F(CopyTest, APageOverTheClipboardsPixelsIsScaledDownAndSaysSo) {
  // Set before the window opens, and low enough that the page at these settings has more pixels
  // than the limit.
  options.largestClipboardPicture = 5000;
  const TableSettings settings{4, 2, 1};
  LoadAndSet(settings);
  PressControl('C');
  ASSERT_EQ(platform.clipboard.size(), 1u);
  const Drawing png = DecodedPng(platform.clipboard.front().png);
  EXPECT_LE(std::int64_t{png.width} * png.height, 5000);
  // The lower bound keeps a picture that was shrunk much further than needed from passing: the
  // result has to use more than four fifths of the 5000 pixels.
  EXPECT_GT(std::int64_t{png.width} * png.height, 4000);
  ExpectSameDrawing(DecodedBitmap(platform.clipboard.front().dib), png, "bitmap");
  // The status gives the reduced picture size next to the page's full size, so the decoded
  // picture's width and height are passed, not the preview's.
  EXPECT_EQ(StatusPanel(0), ExpectedStatus(settings, png.width, png.height));
  EXPECT_NE(StatusPanel(0).find("scaled down to"), std::string::npos);
}

TEST_F(CopyTest, ALargePagesStatusAddsTheExportQuestionsWordsOnOneLine) {
  Open();
  LoadThroughDialog(WritePhoto("large.jpg", 400, 260));  // 104,000 cells at cell size 1
  PressControl('C');
  ASSERT_EQ(platform.clipboard.size(), 1u);
  const std::string status = StatusPanel(0);
  // No slider was moved, so the settings are cell size 1 with no spacing or padding. The page is
  // 16 pixels larger each way than the photo: 400 + 16 = 416 and 260 + 16 = 276.
  const std::string copied = ExpectedStatus({1, 0, 0}, 416, 276);
  // One character more than the copy's own report is compared, to include the full stop that parts
  // it from the added words.
  EXPECT_EQ(status.substr(0, copied.size() + 1), copied + ".") << status;
  EXPECT_NE(status.find("The page has "), std::string::npos) << status;
  EXPECT_NE(status.find("browsers take minutes"), std::string::npos) << status;
  EXPECT_EQ(status.find('\n'), std::string::npos) << status;
}

// A copy of more than a composer takes is not put on the clipboard unasked:
// the question offers the smallest cell size whose copy fits a message
// pasted, Yes (the default) copies the page at that cell size, No as it is.
TEST_F(CopyTest, ACopyNoComposerTakesOffersTheCellSizeForMail) {
  // Lowered so that a small photo already goes over it; the assertion below makes sure that it
  // does, as otherwise no question would come.
  options.largestPastedCopy = 20'000;
  LoadAndSet({1, 0, 0});
  const Picture& picture = window->CurrentPicture();
  const auto copyAt = [&](int cellSize) {
    return FactsOfLightPage(picture, {.table = {.CellSize = cellSize}, .Markup = PageMarkup::Mail});
  };
  ASSERT_GT(rules::PastedBytes(copyAt(1)), 20'000u);
  // Finds the expected offer by trial: from 2 upwards, the first cell size whose pasted copy fits
  // a mail message. The limit here is the message's, not the 20,000 above, which only decides
  // whether the question is asked.
  int offered = 2;
  while (rules::PastedBytes(copyAt(offered)) > rules::kMailMessageBytes) {
    ++offered;
  }
  // Both answers are tried in the same window. The second round expects the question to start from
  // cell size 1 again, so a copy at the offered size must not change the window's own setting.
  for (const bool yes : {true, false}) {
    platform.questions.clear();
    platform.clipboard.clear();
    // Set anew in each round, with the records cleared, so that the counts of one question and one
    // copy hold for this round alone.
    platform.answers = {yes};
    PressControl('C');
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions[0].caption, rules::kLargeCopyQuestionCaption);
    EXPECT_EQ(platform.questions[0].text,
              rules::LargeCopyQuestionText(copyAt(1), {offered, copyAt(offered), true}));
    EXPECT_EQ(platform.questions[0].defaultAnswer, DefaultAnswer::Yes);
    ASSERT_EQ(platform.clipboard.size(), 1u);
    const int copied = yes ? offered : 1;
    EXPECT_EQ(platform.clipboard[0].html, MailTable(picture, {.CellSize = copied}));
    EXPECT_NE(StatusPanel(0).find(GroupedDigits(copyAt(copied).cells) + " cells"),
              std::string::npos)
        << StatusPanel(0);
  }
}

std::string PanelTip(HWND statusBar, int panel) {
  wchar_t tip[1024] = L"";
  // The high word tells the control how many characters the buffer takes, so the 1024 must match
  // the array. The buffer starts out empty, so a panel without a tooltip gives an empty string.
  SendMessageW(statusBar, SB_GETTIPTEXTW, MAKEWPARAM(panel, 1024), reinterpret_cast<LPARAM>(tip));
  return Utf8(tip);
}

// The copy's report stands in panel 0 for a while, then the panel's own text
// comes back, its tooltip with it.
TEST_F(CopyTest, TheCopysReportGivesPanelZeroBackAfterAWhile) {
  // A short clock interval lets the report run out within the test instead of after its usual
  // time.
  options.clockInterval = std::chrono::milliseconds(10);
  LoadAndSet({2, 0, 0});
  PressControl('C');
  const std::string report = StatusPanel(0);
  ASSERT_NE(report, rules::kStatusPanelText);
  EXPECT_EQ(PanelTip(Control(kStatusBar), 0), report);
  // Waits for the report to go, up to 1000 turns of at most 10 ms each, waking early when messages
  // come. The pump is needed because the window can act on its clock only when its messages are
  // dispatched. If the report never goes, the loop still ends and the check below fails.
  for (int turn = 0; turn < 1000 && StatusPanel(0) == report; ++turn) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  EXPECT_EQ(StatusPanel(0), rules::kStatusPanelText);
  EXPECT_EQ(PanelTip(Control(kStatusBar), 0), "");
}

// A report is about the photo it copied: a new photo ends it at once, a load
// that fails (the photo stays) does not.
TEST_F(CopyTest, TheCopysReportEndsWithItsPhoto) {
  LoadAndSet({2, 0, 0});
  PressControl('C');
  const std::string report = StatusPanel(0);
  ASSERT_NE(report, rules::kStatusPanelText);
  // This file was never written, so the load fails and the photo the report is about stays.
  LoadThroughDialog(folder / "missing.jpg");
  EXPECT_EQ(StatusPanel(0), report);
  LoadThroughDialog(WritePhoto("next.jpg", 20, 20));
  // No waiting loop here: the report has to be gone as soon as the new photo is loaded, not when
  // its time runs out.
  EXPECT_EQ(StatusPanel(0), rules::kStatusPanelText);
  EXPECT_EQ(PanelTip(Control(kStatusBar), 0), "");
}

TEST(HtmlClipboardTextTest, ItsOffsetsPointAtTheDocumentAndTheFragmentInBytes) {
  // An empty fragment has its start and end at the same place. The other holds two Chinese
  // characters that take 6 bytes in UTF-8, so offsets counted in characters would fall short.
  for (const std::string fragment : {"", "<table><tr><td>复制</td></tr></table>\r\n"}) {
    const std::string text = HtmlClipboardText(fragment);
    const HtmlClipboardOffsets offsets = HtmlClipboardOffsetsOf(text);
    EXPECT_EQ(text.rfind("Version:0.9\r\n", 0), 0u);
    EXPECT_EQ(offsets.endHtml, text.size());
    EXPECT_EQ(text.substr(offsets.startHtml, 6), "<html>");
    // The closing tag is 7 bytes and the line break 2, hence the 9 before the end.
    EXPECT_EQ(text.substr(offsets.endHtml - 9), "</html>\r\n");
    EXPECT_EQ(FragmentOf(text), fragment);
    // Only the text before the fragment is searched, and the marker is 20 bytes long, so it has to
    // end exactly where the fragment starts.
    EXPECT_EQ(text.substr(0, offsets.startFragment).rfind("<!--StartFragment-->"),
              offsets.startFragment - 20);
    // The search starts at the fragment's end and has to succeed right there, with nothing between
    // the fragment and its closing marker.
    EXPECT_EQ(text.find("<!--EndFragment-->", offsets.endFragment), offsets.endFragment);
  }
}

// The clipboard's bytes of a format, up to the first null byte for a text.
std::string ClipboardBytes(UINT format, bool text) {
  // The caller must have the clipboard open. The handle stays the clipboard's, so it is not freed
  // here, and a format that is not offered gives an empty string.
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) {
    return {};
  }
  const char* bytes = static_cast<const char*>(GlobalLock(data));
  // The bytes are copied while the block is locked, as the pointer is good only until the unlock.
  // The block's size may exceed the data's, which is why a text is cut at its first null, while in
  // the other formats null bytes are data and stay.
  std::string copied(bytes, GlobalSize(data));
  GlobalUnlock(data);
  if (text) {
    copied.resize(std::strlen(copied.c_str()));
  }
  return copied;
}

// The window over the desktop's own platform: what another program reads
// from the clipboard after Ctrl+C.
TEST(RealClipboardTest, TheCopyOffersHtmlFormatPngAndABitmapToEveryProgram) {
  // The process id in the name keeps test programs running side by side from writing each other's
  // photo.
  const std::filesystem::path photo =
      std::filesystem::temp_directory_path() /
      ("mosaiku-clipboard-" + std::to_string(GetCurrentProcessId()) + ".jpg");
  std::vector<std::uint8_t> rgb;
  for (int at = 0; at < 23 * 17; ++at) {
    // The values wrap at 256, so pixel 52 has 260 - 256 = 4 as its first byte; neighbouring pixels
    // differ and a shifted row would show.
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(at * 5), static_cast<std::uint8_t>(at * 11),
                           static_cast<std::uint8_t>(at)});
  }
  testing_support::WriteFile(photo, testing_support::CompressRgb(23, 17, rgb));
  WindowsPlatform desktop;
  MainWindow::Options options;
  // An hour is far longer than the test takes, so nothing that waits for this delay can come up in
  // it.
  options.progressDelay = std::chrono::hours(1);
  MainWindow window(desktop, options);
  window.LoadChosenFile(photo);
  // The photo can go before the copy, because the copy is made from the loaded picture.
  std::filesystem::remove(photo);
  ASSERT_TRUE(window.Loaded());
  // The 1 in the high word is how Windows marks a command that came from an accelerator key; a
  // menu sends 0, as in the tests above.
  SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(kCopyPageCommand, 1), 0);

  ASSERT_TRUE(OpenClipboard(nullptr));
  // Registering a name that is already registered gives back the same format number, so this finds
  // what the window put there under that name.
  const std::string html = ClipboardBytes(RegisterClipboardFormatW(L"HTML Format"), true);
  const std::string png = ClipboardBytes(RegisterClipboardFormatW(L"PNG"), false);
  const std::string dib = ClipboardBytes(CF_DIB, false);
  // Closed before the comparisons, since no other program can open the clipboard while it is held
  // here.
  CloseClipboard();
  const TableSettings settings{1, 0, 0};
  EXPECT_EQ(FragmentOf(html), MailTable(window.CurrentPicture(), settings));
  const Drawing preview = PreviewDrawing(window.CurrentPicture(), settings);
  ExpectSameDrawing(DecodedPng(png), preview, "PNG");
  ExpectSameDrawing(DecodedBitmap(dib), preview, "bitmap");
}

}  // namespace
}  // namespace mosaiku::win32::testing
