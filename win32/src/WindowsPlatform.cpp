#include "mosaiku/win32/WindowsPlatform.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <type_traits>

#include "mosaiku/core/Error.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/rules/PageFolder.h"
#include "mosaiku/win32/ClipboardFormats.h"
#include "mosaiku/win32/DialogFilter.h"
#include "mosaiku/win32/SystemMessage.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

// Long enough for any path the dialog can return.
constexpr DWORD kFileNameCharacters = 32768;

std::wstring LocaleText(LCTYPE item, const wchar_t* fallback) {
  wchar_t text[LOCALE_NAME_MAX_LENGTH + 1] = L"";
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, LOCALE_NAME_MAX_LENGTH + 1) == 0) {
    return fallback;
  }
  return text;
}

std::filesystem::path DocumentsFolder() {
  wchar_t* folder = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &folder);
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, &CoTaskMemFree);
  if (FAILED(found) || folder == nullptr) {
    return {};
  }
  return std::filesystem::path(folder);
}

// Another program may hold the clipboard for a moment: a few tries, a moment apart.
constexpr int kClipboardTries = 10;
constexpr DWORD kClipboardRetryMilliseconds = 20;

// The clipboard, open for this window while it lives.
class OpenClipboardFor {
 public:
  explicit OpenClipboardFor(HWND owner) {
    for (int attempt = 0; attempt < kClipboardTries; ++attempt) {
      if (OpenClipboard(owner)) {
        return;
      }
      Sleep(kClipboardRetryMilliseconds);
    }
    throw Error("The clipboard is in use by another program (" + SystemMessage(GetLastError()) +
                ")");
  }
  ~OpenClipboardFor() { CloseClipboard(); }
  OpenClipboardFor(const OpenClipboardFor&) = delete;
  OpenClipboardFor& operator=(const OpenClipboardFor&) = delete;
};

// Hands `bytes` to the clipboard as `format`, which owns them from then on.
// `terminated`: a text, ended by a null byte as its readers expect.
void Offer(UINT format, std::string_view bytes, bool terminated) {
  const std::size_t size = bytes.size() + (terminated ? 1 : 0);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) {
    throw Error("Not enough memory to put " + std::to_string(size) + " bytes on the clipboard");
  }
  std::unique_ptr<void, decltype(&GlobalFree)> owned(memory, &GlobalFree);
  void* at = GlobalLock(memory);
  if (at == nullptr) {
    throw Error("The clipboard's memory cannot be written");
  }
  std::memcpy(at, bytes.data(), bytes.size());
  if (terminated) {
    static_cast<char*>(at)[bytes.size()] = '\0';
  }
  GlobalUnlock(memory);
  if (SetClipboardData(format, memory) == nullptr) {
    throw Error("The clipboard took nothing (" + SystemMessage(GetLastError()) + ")");
  }
  owned.release();
}

UINT RegisteredFormat(const wchar_t* name) {
  const UINT format = RegisterClipboardFormatW(name);
  if (format == 0) {
    throw Error("The clipboard format " + Utf8(name) + " cannot be registered");
  }
  return format;
}

// The bytes a clipboard format holds, while the clipboard is open; nothing
// when it holds none.
std::optional<std::string> ClipboardBytes(UINT format) {
  const HANDLE data = GetClipboardData(format);
  if (data == nullptr) {
    return std::nullopt;
  }
  const void* at = GlobalLock(data);
  if (at == nullptr) {
    return std::nullopt;
  }
  std::string bytes(static_cast<const char*>(at), GlobalSize(data));
  GlobalUnlock(data);
  return bytes;
}

// The one file a CF_HDROP names, as Explorer's copy puts it there; nothing
// for several files or none.
std::optional<std::filesystem::path> CopiedFile() {
  const auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  if (drop == nullptr || DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1) {
    return std::nullopt;
  }
  std::wstring name(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
  name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
  if (name.empty()) {
    return std::nullopt;
  }
  return std::filesystem::path(name);
}

}  // namespace

void WindowsPlatform::ShowMessage(HWND owner, const std::string& caption, const std::string& text,
                                  MessageIcon icon) {
  MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(),
              MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0));
}

bool WindowsPlatform::AskYesNo(HWND owner, const std::string& caption, const std::string& text,
                               DefaultAnswer defaultAnswer) {
  const UINT defaultButton = defaultAnswer == DefaultAnswer::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), MB_YESNO | defaultButton) ==
         IDYES;
}

std::optional<std::filesystem::path> WindowsPlatform::ChooseFileToOpen(
    HWND owner, const std::vector<rules::FileFilter>& filters,
    const std::filesystem::path& startName) {
  const std::wstring filterText = DialogFilterText(filters);
  std::wstring fileName = startName.wstring();
  fileName.resize(kFileNameCharacters, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterText.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = fileName.data();
  dialog.nMaxFile = kFileNameCharacters;
  // A typed name need not exist: the load says what it cannot open, in the
  // form's error box. The program's current folder stays, so the folder the
  // photo came from is not held open (it could not be removed or renamed).
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) {
    return std::nullopt;
  }
  return std::filesystem::path(fileName.c_str());
}

std::optional<std::string> WindowsPlatform::OpenInShell(const std::string& target) {
  // The file or address itself is the object opened: no command line is made,
  // so no character of a path can change what runs.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) {
    return std::nullopt;
  }
  return SystemMessage(GetLastError(), target);
}

void WindowsPlatform::PutOnClipboard(HWND owner, const ClipboardPage& page) {
  const UINT html = RegisteredFormat(L"HTML Format");
  const UINT png = RegisteredFormat(L"PNG");
  const OpenClipboardFor clipboard(owner);
  if (!EmptyClipboard()) {
    throw Error("The clipboard cannot be emptied (" + SystemMessage(GetLastError()) + ")");
  }
  Offer(html, HtmlClipboardText(page.html), true);
  Offer(png, page.png, false);
  Offer(CF_DIB, page.dib, false);
}

std::optional<ClipboardPicture> WindowsPlatform::ReadClipboardPicture(HWND owner) {
  const UINT png = RegisteredFormat(L"PNG");
  const OpenClipboardFor clipboard(owner);
  ClipboardPicture picture;
  if (std::optional<std::filesystem::path> file = CopiedFile()) {
    picture.file = std::move(*file);
    return picture;
  }
  if (std::optional<std::string> bytes = ClipboardBytes(png); bytes && !bytes->empty()) {
    picture.png = std::move(*bytes);
    return picture;
  }
  // The system makes either bitmap of the other; the fuller header first.
  for (const UINT bitmap : {CF_DIBV5, CF_DIB}) {
    if (!IsClipboardFormatAvailable(bitmap)) {
      continue;
    }
    const HANDLE data = GetClipboardData(bitmap);
    const void* at = data != nullptr ? GlobalLock(data) : nullptr;
    if (at == nullptr) {
      continue;
    }
    // Unlocked however the drawing ends.
    const std::unique_ptr<void, decltype(&GlobalUnlock)> locked(data, &GlobalUnlock);
    picture.bitmap =
        PictureOfClipboardBitmap(std::span(static_cast<const std::uint8_t*>(at), GlobalSize(data)));
    return picture;
  }
  return std::nullopt;
}

int WindowsPlatform::ChooseFromMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries) {
  const std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&DestroyMenu)> menu(
      CreatePopupMenu(), &DestroyMenu);
  if (!menu) {
    return 0;
  }
  for (const MenuEntry& entry : entries) {
    AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(entry.command),
                Wide(entry.text).c_str());
  }
  return TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
}

rules::RegionalTimeSettings WindowsPlatform::TimeSettings() {
  rules::RegionalTimeSettings settings;
  settings.LeadingZero = LocaleText(LOCALE_ITLZERO, L"1") == L"1";
  settings.TwelveHour = LocaleText(LOCALE_ITIME, L"1") == L"0";
  settings.DesignatorBefore = LocaleText(LOCALE_ITIMEMARKPOSN, L"0") == L"1";
  const std::wstring separator = LocaleText(LOCALE_STIME, L":");
  // The first character, a surrogate pair kept whole.
  const std::size_t length = separator.size() >= 2 && IS_HIGH_SURROGATE(separator[0])
                                 ? 2
                                 : std::min<std::size_t>(1, separator.size());
  settings.Separator = Utf8(std::wstring_view(separator).substr(0, length));
  settings.AmText = Utf8(LocaleText(LOCALE_S1159, L"AM"));
  settings.PmText = Utf8(LocaleText(LOCALE_S2359, L"PM"));
  return settings;
}

rules::TimeOfDay WindowsPlatform::LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond};
}

std::filesystem::path WindowsPlatform::PageFolder() {
  return rules::ChoosePageFolder(ExecutableFolder(), DocumentsFolder());
}

int WindowsPlatform::DisplayDepth() {
  HDC screen = GetDC(nullptr);
  const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return depth;
}

int WindowsPlatform::ProcessorCores() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace mosaiku::win32
