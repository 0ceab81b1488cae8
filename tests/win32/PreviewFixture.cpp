/*
 * Test support that sets the page preview on screen against pages from the converter or drawn in
 * the test. One path runs the converter, reads back the PNG it wrote and decodes it; the other
 * copies the canvas's pixels from its device context. Both end in a Drawing of the same word
 * layout, so the comparison can take whole words. The helpers that reach the canvas need an open
 * preview, which OpenWithPhoto provides.
 */
#include "PreviewFixture.h"

#include <png.h>

#include "TestFiles.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32::testing {
namespace {

std::wstring Quoted(const std::string& argument) {
  return L"\"" + Wide(argument) + L"\"";
}

std::filesystem::path ThisProgramsFolder() {
  std::wstring path(MAX_PATH, L'\0');
  // The call returns the count of characters written without the terminator, so the resize cuts
  // the buffer down to the path itself.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path();
}

}  // namespace

Drawing DecodedPng(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    ADD_FAILURE() << "not a PNG: " << image.message;
    return {};
  }
  // The format is chosen between the two read calls: the first fills in the size from the header,
  // the second converts to whatever format stands here.
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in a little-endian word
  Drawing drawing{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  drawing.pixels.resize(static_cast<std::size_t>(drawing.width) * drawing.height);
  // A row stride of 0 means rows packed without gaps, which is how the vector was sized.
  if (!png_image_finish_read(&image, nullptr, drawing.pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << "PNG not read: " << image.message;
  }
  return drawing;
}

// Stops at the first difference, and the assertions leave only this function, so the caller runs
// on. With a width of 61, index 130 is reported as pixel 8, 2.
void ExpectSameDrawing(const Drawing& actual, const Drawing& expected, const std::string& what) {
  ASSERT_EQ(actual.width, expected.width) << what;
  ASSERT_EQ(actual.height, expected.height) << what;
  for (std::size_t at = 0; at < expected.pixels.size(); ++at) {
    ASSERT_EQ(actual.pixels[at], expected.pixels[at])
        << what << ": pixel " << at % expected.width << ", " << at / expected.width;
  }
}

int RunConverter(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  const std::filesystem::path converter = ThisProgramsFolder() / "mosaiku-convert.exe";
  std::wstring line = L"\"" + converter.wstring() + L"\" --quiet";
  for (const std::string& argument : arguments) {
    line += L" " + Quoted(argument);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer. The folder becomes
  // the converter's current directory, so relative arguments resolve there.
  if (!CreateProcessW(converter.wstring().c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, folder.wstring().c_str(), &startup, &process)) {
    ADD_FAILURE() << "the converter did not start (error " << GetLastError() << ")";
    return -1;
  }
  // The exit status is final only once the process has ended.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

std::vector<std::string> SettingsArguments(const TableSettings& settings) {
  return {"-c", std::to_string(settings.CellSize), "-s", std::to_string(settings.Spacing),
          "-p", std::to_string(settings.Padding)};
}

std::string ProbeText(TColor color) {
  return "Red=" + std::to_string(RedOf(color)) + " Green=" + std::to_string(GreenOf(color)) +
         " Blue=" + std::to_string(BlueOf(color));
}

void PreviewTest::OpenWithPhoto(const std::filesystem::path& photo) {
  Open();
  LoadThroughDialog(photo);
  window->OpenPagePreview();
  Pump();
  ASSERT_NE(window->Preview(), nullptr);
}

// Precondition: the preview is open, since the pointer is dereferenced unchecked.
PreviewWindow& PreviewTest::Preview() const {
  return *window->Preview();
}

void PreviewTest::PressControlInPreview(WPARAM key) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // The high bit marks a key as down in this thread's key state. Ctrl stays down until the posted
  // messages have been pumped, because their handlers run only then.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  const HWND canvas = Preview().Control(kPageCanvas);
  SetFocus(canvas);
  PostMessageW(canvas, WM_KEYDOWN, key, 1);
  Pump();
  // Bits 30 and 31 say the key was down and is now released; the low word is a repeat count of 1.
  PostMessageW(canvas, WM_KEYUP, key, (3u << 30) | 1);
  Pump();
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

void PreviewTest::Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
}

void PreviewTest::SetSettings(const TableSettings& settings, int notification) {
  MoveTrackBar(kCellSizeTrackBar, settings.CellSize, notification);
  MoveTrackBar(kSpacingTrackBar, settings.Spacing, notification);
  MoveTrackBar(kPaddingTrackBar, settings.Padding, notification);
}

Drawing PreviewTest::ShownPage() const {
  const HWND canvas = Preview().Control(kPageCanvas);
  // Paints before returning, so the copy below can't pick up a stale page.
  RedrawWindow(canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const rules::PreviewPlacement placement = Preview().PagePlacement();
  Drawing shown{placement.view.width, placement.view.height, {}};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shown.width;
  // A negative height makes the bitmap's first row the top one, as in Drawing.
  info.bmiHeader.biHeight = -shown.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(canvas);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ before = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shown.width, shown.height, screen, placement.origin.x, placement.origin.y,
         SRCCOPY);
  // GDI may batch the blit, so it must be flushed before the bits are read directly.
  GdiFlush();
  const auto* words = static_cast<const std::uint32_t*>(bits);
  shown.pixels.assign(words, words + static_cast<std::size_t>(shown.width) * shown.height);
  for (std::uint32_t& pixel : shown.pixels) {
    pixel |= 0xFF000000u;  // the screen has no alpha
  }
  // A bitmap can't be deleted while selected, so the old one goes back first. The pixels were
  // copied out earlier because the bits die with the bitmap.
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(canvas, screen);
  return shown;
}

Drawing PreviewTest::ConvertersPreview(const std::filesystem::path& photo,
                                       const std::vector<std::string>& arguments) {
  const std::filesystem::path png = folder / "preview.png";
  std::vector<std::string> all = arguments;
  all.insert(all.end(), {"--preview", png.string(), photo.string()});
  EXPECT_EQ(RunConverter(all, folder), 0);
  const Drawing drawing = DecodedPng(testing_support::ReadAll(png));
  std::filesystem::remove(png);
  return drawing;
}

void PreviewTest::PressOnCanvas(int x, int y) {
  const HWND canvas = Preview().Control(kPageCanvas);
  // Sent rather than posted, so the canvas has handled the press on return and the probe can be
  // read without pumping.
  SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::string PreviewTest::Probed() const {
  return Text(kRedLabel) + " " + Text(kGreenLabel) + " " + Text(kBlueLabel);
}

}  // namespace mosaiku::win32::testing
