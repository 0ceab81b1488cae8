// The fixture first: core's colour names come before windows.h.
#include <png.h>

#include <cstring>
#include <memory>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "WindowFixture.h"
// clang-format off
#include <shlobj.h>
// clang-format on
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/BitmapPicture.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PastedPicture.h"
#include "mosaiku/rules/PictureBoxMenu.h"
#include "mosaiku/win32/ClipboardFormats.h"
#include "mosaiku/win32/WindowsPlatform.h"

namespace mosaiku::win32::testing {
namespace {

// Every pixel its own colour, 0xFFRRGGBB from the top.
std::vector<std::uint32_t> BusyPixels(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int at = 0; at < width * height; ++at) {
    // The product wraps at 32 bits and its top 24 bits become the colour under a full alpha: at 0
    // gives 0xFF000000, at 1 gives 0xFF9E3779. Neighbours differ widely, so a swapped row, column
    // or channel shows up in a comparison.
    pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(at * 2654435761u) >> 8);
  }
  return pixels;
}

// A PNG of those pixels, with alpha falling across it, made by libpng.
std::string PngOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
  std::vector<std::uint32_t> withAlpha = pixels;
  for (std::size_t at = 0; at < withAlpha.size(); ++at) {
    // Replaces the alpha byte and keeps the colour. The alpha runs from 0 at the first pixel to
    // 254 at the last, for 31 x 19 pixels 588 * 255 / 589, so no pixel is fully opaque.
    withAlpha[at] =
        (withAlpha[at] & 0xFFFFFFu) | static_cast<std::uint32_t>(at * 255 / withAlpha.size()) << 24;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // A 0xAARRGGBB word lies in memory as blue, green, red, alpha on little-endian Windows, which is
  // the order this format names.
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer libpng only reports the size needed. The second call fills the buffer and sets
  // size to the bytes really written, hence the resize after it.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, withAlpha.data(), 0, nullptr));
  std::string png(size, '\0');
  EXPECT_TRUE(
      png_image_write_to_memory(&image, png.data(), &size, 0, withAlpha.data(), 0, nullptr));
  png.resize(size);
  return png;
}

// Builds the expected picture straight from the words, three bytes a pixel in the order red,
// green, blue. The alpha byte is ignored, so this fits opaque sources only.
Picture PictureOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
  Picture picture = Picture::CreateRgb(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * width + x)];
      std::uint8_t* rgb = picture.Row(y) + 3 * x;
      rgb[0] = static_cast<std::uint8_t>(pixel >> 16);
      rgb[1] = static_cast<std::uint8_t>(pixel >> 8);
      rgb[2] = static_cast<std::uint8_t>(pixel);
    }
  }
  return picture;
}

// The sizes are asserted first, so the loops never read outside the smaller picture. A failed
// ASSERT ends this function at the first differing pixel, but the calling test goes on.
void ExpectSamePicture(const Picture& actual, const Picture& expected) {
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      ASSERT_EQ(actual.Pixel(x, y), expected.Pixel(x, y)) << x << ", " << y;
    }
  }
}

// A view, not a copy: the text must outlive the span. A temporary such as BytesOf(Dib(...)) lasts
// until the end of the full expression, long enough for the call it is passed to.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A bitmap's bytes with another header: depth, direction, colours.
std::string Dib(const BITMAPINFOHEADER& header, std::span<const RGBQUAD> colours,
                std::string_view rows) {
  // The three parts are joined without checking that they agree, which lets the tests build
  // bitmaps whose rows are too short for their header.
  std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
  dib.append(reinterpret_cast<const char*>(colours.data()), colours.size_bytes());
  dib.append(rows);
  return dib;
}

// A negative height means that the rows run from the top, a positive one from the bottom. Zero
// colours at eight bits stands for the full palette of 256.
BITMAPINFOHEADER HeaderOf(int width, int height, WORD bits, DWORD colours = 0) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  header.biClrUsed = colours;
  return header;
}

// Gives the path as UTF-8 whatever the system's code page, so names in other scripts compare
// exactly.
std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class PasteTest : public WindowTest {
 protected:
  // Each test starts with a 29 x 23 photo loaded. Pasted pictures have other widths, so the width
  // alone tells whether a paste took effect or the photo stayed.
  void SetUp() override {
    WindowTest::SetUp();
    Open();
    first = WritePhoto("first.jpg", 29, 23);
    LoadThroughDialog(first);
  }

  // What the clipboard offers from now on.
  void Offer(ClipboardPicture offered) {
    // The shared pointer lets copies of the lambda share one offer. Each read builds a fresh
    // result and copies the bitmap row by row, so the same offer can be pasted more than once.
    platform.readClipboard = [offered = std::make_shared<ClipboardPicture>(std::move(offered))](
                                 HWND) -> std::optional<ClipboardPicture> {
      ClipboardPicture copy{offered->file, offered->png, {}};
      if (offered->bitmap) {
        copy.bitmap = Picture::CreateLike(*offered->bitmap, offered->bitmap->Width(),
                                          offered->bitmap->Height());
        for (int y = 0; y < copy.bitmap->Height(); ++y) {
          std::memcpy(copy.bitmap->Row(y), offered->bitmap->Row(y), offered->bitmap->RowBytes());
        }
      }
      return copy;
    };
  }

  // Each export goes to the same path, so a page to be compared later has to be kept as text
  // before the next export.
  std::string Exported() {
    ClickButton(kConvertButton);
    return testing_support::ReadAll(folder / "Photo.html");
  }

  std::filesystem::path first;
};

// A PNG pasted is the same picture as its file, its page the file's page, and
// the question after the export names the page's path.
TEST_F(PasteTest, APastedPngLoadsAndWritesAsItsFile) {
  const std::vector<std::uint32_t> pixels = BusyPixels(31, 19);
  const std::string png = PngOf(pixels, 31, 19);
  testing_support::WriteFile(folder / "same.png", png);
  LoadThroughDialog(folder / "same.png");
  const std::string filePage = Exported();
  // The first photo goes back in, so the checks after the paste cannot pass on the picture the
  // file load left behind.
  LoadThroughDialog(first);

  Offer({{}, png, {}});
  PressControl('V');
  // The streamed text is evaluated only when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;
  EXPECT_EQ(Caption(), rules::kPastedPictureCaption);
  DecodeWatch watch;
  // The PNG carries alpha, so the expected picture comes from the loader and not from PictureOf,
  // which would ignore it.
  ExpectSamePicture(window->CurrentPicture(), LoadPictureBytes(BytesOf(png), 32, watch));
  EXPECT_EQ(Exported(), filePage);
  EXPECT_NE(platform.questions.back().text.find(PathText(folder / "Photo.html")),
            std::string::npos);
}

TEST_F(PasteTest, APastedBitmapIsThePictureItDraws) {
  const std::vector<std::uint32_t> pixels = BusyPixels(17, 13);
  const std::string dib = ClipboardBitmap(pixels, 17, 13);
  Offer({{}, {}, PictureOfClipboardBitmap(BytesOf(dib))});
  PressControl('V');
  ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;
  EXPECT_EQ(Caption(), rules::kPastedPictureCaption);
  ExpectSamePicture(window->CurrentPicture(), PictureOf(pixels, 17, 13));
}

// Explorer's copy of a file loads it as the open dialog does, and the dialog
// starts there next.
TEST_F(PasteTest, ACopiedFileLoadsAsThatFile) {
  const std::filesystem::path copied = WritePhoto("copied 照片.jpg", 11, 7);
  Offer({copied, {}, {}});
  PressControl('V');
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(Caption(), PathText(copied));
  EXPECT_EQ(window->CurrentPicture().Width(), 11);
  // Cleared so that the click below serves only to record the name the dialog starts at.
  platform.fileToChoose.reset();
  ClickButton(kLoadButton);
  EXPECT_EQ(platform.dialogStartNames.back(), copied);
}

// A damaged picture fails as its file fails; the photo before stays.
TEST_F(PasteTest, AFailedPasteLeavesThePhotoBefore) {
  std::vector<std::uint8_t> jpeg = testing_support::MakeJpeg({.name = "cut"});
  jpeg.resize(jpeg.size() / 3);
  testing_support::WriteFile(folder / "cut.jpg", jpeg);
  // The file load comes first to get its error message. The paste of the same bytes must repeat
  // it, so the test does not depend on the decoder's wording.
  LoadThroughDialog(folder / "cut.jpg");
  ASSERT_EQ(platform.messages.size(), 1u);
  Offer({{}, std::string(jpeg.begin(), jpeg.end()), {}});
  PressControl('V');
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(platform.messages[1].text, platform.messages[0].text);
  EXPECT_EQ(platform.messages[1].icon, MessageIcon::Error);
  EXPECT_EQ(Caption(), PathText(first));
  EXPECT_EQ(window->CurrentPicture().Width(), 29);
}

// Nothing to paste changes nothing and says so in panel 0, which gives its
// own text back after a while, as after a copy.
TEST_F(PasteTest, AClipboardWithoutAPictureSaysSoForAWhile) {
  // The clock interval has to be set before Open, so the window from SetUp is replaced by one with
  // a fast clock. No Offer is made here.
  window.reset();
  options.clockInterval = std::chrono::milliseconds(10);
  Open();
  LoadThroughDialog(first);
  PressControl('V');
  EXPECT_EQ(platform.asked.back(), "clipboard read");
  EXPECT_EQ(StatusPanel(0), rules::kNothingToPasteStatus);
  EXPECT_EQ(Caption(), PathText(first));
  EXPECT_TRUE(platform.messages.empty());
  // Bounded at 1000 turns of at most 10 ms, about ten seconds. The wait returns early when a
  // message arrives, and the loop ends once the panel has its own text back.
  for (int turn = 0; turn < 1000 && StatusPanel(0) != rules::kStatusPanelText; ++turn) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  EXPECT_EQ(StatusPanel(0), rules::kStatusPanelText);
}

TEST_F(PasteTest, TheMenusPastePastes) {
  const std::vector<std::uint32_t> pixels = BusyPixels(9, 5);
  Offer({{}, PngOf(pixels, 9, 5), {}});
  // Set before the click, because the menu is answered while the click is being handled.
  platform.menuChoice = kPastePictureCommand;
  RightClickPictureBox();
  ASSERT_EQ(platform.menus.size(), 1u);
  EXPECT_EQ(platform.menus[0].back().text,
            rules::PictureBoxEntryText(rules::PictureBoxEntry::PastePicture));
  EXPECT_EQ(window->CurrentPicture().Width(), 9);
}

// Bitmaps of every layout a program puts there, drawn by the system.
TEST(ClipboardBitmapTest, EveryLayoutIsDrawnIntoThePictureItShows) {
  const std::vector<std::uint32_t> pixels = BusyPixels(5, 3);
  const Picture expected = PictureOf(pixels, 5, 3);
  ExpectSamePicture(PictureOfClipboardBitmap(BytesOf(ClipboardBitmap(pixels, 5, 3))), expected);

  // 24 bits from the top, rows padded to four bytes.
  std::string rows;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * 5 + x)];
      rows.append({static_cast<char>(pixel), static_cast<char>(pixel >> 8),
                   static_cast<char>(pixel >> 16)});
    }
    // Five pixels of three bytes make 15, so one byte fills the row up to 16.
    rows.append(1, '\0');
  }
  ExpectSamePicture(PictureOfClipboardBitmap(BytesOf(Dib(HeaderOf(5, -3, 24), {}, rows))),
                    expected);

  // Eight bits through a palette of two colours, from the bottom.
  const RGBQUAD palette[] = {{10, 20, 30, 0}, {200, 150, 100, 0}};
  // The explicit lengths keep the zero bytes, which would otherwise end the literals. Each row is
  // two indices and two bytes of padding; the first row, 1 then 0, is the bottom one, y = 1.
  const std::string indices = std::string("\1\0\0\0", 4) + std::string("\0\1\0\0", 4);
  const Picture two =
      PictureOfClipboardBitmap(BytesOf(Dib(HeaderOf(2, 2, 8, 2), palette, indices)));
  EXPECT_EQ(two.Pixel(0, 1), MakeColor(100, 150, 200));  // the bottom row first
  EXPECT_EQ(two.Pixel(1, 1), MakeColor(30, 20, 10));
  EXPECT_EQ(two.Pixel(0, 0), MakeColor(30, 20, 10));
}

TEST(ClipboardBitmapTest, AVastOrDamagedBitmapIsRefusedBeforeItIsDrawn) {
  // Gives the error's text, or "drawn" when nothing was thrown, so a bitmap wrongly accepted shows
  // up as a readable mismatch.
  const auto refusal = [](const std::string& dib) {
    try {
      PictureOfClipboardBitmap(BytesOf(dib));
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string("drawn");
  };
  // A few bytes that claim four billion pixels, and a bitmap just over the budget.
  EXPECT_EQ(refusal(Dib(HeaderOf(65535, 65535, 32), {}, "rows")),
            "Not enough memory for a picture of 65535 x 65535 pixels");
  const std::string small = ClipboardBitmap(BusyPixels(5, 3), 5, 3);
  // The budget is inclusive: 5 x 3 pixels pass at exactly their own size and are refused at one
  // byte less.
  EXPECT_THROW(PictureOfClipboardBitmap(BytesOf(small), 5 * 3 * kBitmapBytesPerPixel - 1),
               PictureTooLarge);
  EXPECT_EQ(PictureOfClipboardBitmap(BytesOf(small), 5 * 3 * kBitmapBytesPerPixel).Width(), 5);
  // Three rows of five 4-byte pixels need 60 bytes; 59 is one short.
  EXPECT_EQ(refusal(Dib(HeaderOf(5, 3, 32), {}, std::string(59, '\0'))),
            "The bitmap on the clipboard cannot be read: its rows are cut short");
  // Eight bytes would be enough for the two padded rows, but zero colours means a palette of 256
  // entries, 1024 bytes, which must come before them.
  EXPECT_EQ(refusal(Dib(HeaderOf(2, 2, 8, 0), {}, std::string(8, '\0'))),
            "The bitmap on the clipboard cannot be read: its rows are cut short");
  EXPECT_EQ(refusal("BM"), "The bitmap on the clipboard cannot be read: it has no header");
  EXPECT_EQ(refusal(Dib(HeaderOf(0, 3, 32), {}, "")),
            "The bitmap on the clipboard has no pixels (0 x 3)");
  BITMAPINFOHEADER png = HeaderOf(5, 3, 0);
  png.biCompression = BI_PNG;
  EXPECT_EQ(refusal(Dib(png, {}, "png")),
            "The bitmap on the clipboard cannot be read: its coding is not one the system draws");
}

// Puts `bytes` on the desktop's clipboard as `format`, alone.
void PutOnRealClipboard(UINT format, std::string_view bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The clipboard takes movable global memory. Once SetClipboardData succeeds the system owns the
  // block, so it is not freed here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  EXPECT_NE(SetClipboardData(format, memory), nullptr);
  // Only one opener can hold the clipboard at a time, so it must be closed before the window under
  // test can read it.
  CloseClipboard();
}

void EmptyRealClipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

// The window reading the desktop's own clipboard (its boxes still the fake's).
class RealClipboardPasteTest : public PasteTest {
 protected:
  void SetUp() override {
    PasteTest::SetUp();
    // Replaces the fake's reader after the base SetUp, so pastes go through the real clipboard
    // code while messages and questions are still recorded by the fake.
    platform.readClipboard = [this](HWND owner) { return desktop.ReadClipboardPicture(owner); };
  }
  void TearDown() override {
    // Leaves the desktop's clipboard empty, so the next test does not find this one's data.
    EmptyRealClipboard();
    PasteTest::TearDown();
  }

  WindowsPlatform desktop;
};

TEST_F(RealClipboardPasteTest, ABitmapAPngAndACopiedFileArePasted) {
  const std::vector<std::uint32_t> pixels = BusyPixels(23, 17);
  PutOnRealClipboard(CF_DIB, ClipboardBitmap(pixels, 23, 17));
  PressControl('V');
  ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;
  EXPECT_EQ(Caption(), rules::kPastedPictureCaption);
  ExpectSamePicture(window->CurrentPicture(), PictureOf(pixels, 23, 17));

  const std::string png = PngOf(BusyPixels(7, 6), 7, 6);
  // Registering the same name gives the same format number across the session, so the reader can
  // find this data by name.
  PutOnRealClipboard(RegisterClipboardFormatW(L"PNG"), png);
  PressControl('V');
  DecodeWatch watch;
  ExpectSamePicture(window->CurrentPicture(), LoadPictureBytes(BytesOf(png), 32, watch));

  const std::filesystem::path copied = WritePhoto("copied.jpg", 13, 11);
  const std::wstring name = copied.wstring();
  DROPFILES drop{};
  drop.pFiles = sizeof drop;
  drop.fWide = TRUE;
  std::string files(reinterpret_cast<const char*>(&drop), sizeof drop);
  // The added one takes in the name's own null; the two zero bytes appended next are the wide null
  // that ends the list.
  files.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * sizeof(wchar_t));
  files.append(sizeof(wchar_t), '\0');
  PutOnRealClipboard(CF_HDROP, files);
  PressControl('V');
  EXPECT_EQ(Caption(), PathText(copied));
  EXPECT_EQ(window->CurrentPicture().Width(), 13);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(RealClipboardPasteTest, AVastBitmapIsRefusedAndAnEmptyClipboardSaysSo) {
  // The 64-bit first factor keeps the product from overflowing int. With a budget this large the
  // bitmap would not be refused for its size, so the test is skipped.
  if (std::uint64_t{65535} * 65535 * kBitmapBytesPerPixel <= DecodeMemoryBudget()) {
    GTEST_SKIP() << "this machine has the memory for a bitmap of 65535 x 65535 pixels";
  }
  PutOnRealClipboard(CF_DIB, Dib(HeaderOf(65535, 65535, 32), {}, "rows"));
  PressControl('V');
  ASSERT_EQ(platform.messages.size(), 1u);
  // The box text ends in a full stop that the exception's own text lacks.
  EXPECT_EQ(platform.messages[0].text, "Not enough memory for a picture of 65535 x 65535 pixels.");
  EXPECT_EQ(Caption(), PathText(first));

  EmptyRealClipboard();
  PressControl('V');
  EXPECT_EQ(StatusPanel(0), rules::kNothingToPasteStatus);
  // Still one message: an empty clipboard is reported in the status panel, not in an error box.
  EXPECT_EQ(platform.messages.size(), 1u);
}

}  // namespace
}  // namespace mosaiku::win32::testing
