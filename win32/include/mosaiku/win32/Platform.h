#pragma once

// Core's colour names first: windows.h spells CLR_INVALID as a macro.
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mosaiku/core/Picture.h"
#include "mosaiku/form/FormView.h"
#include "mosaiku/rules/ClockText.h"
#include "mosaiku/rules/FileFilters.h"
#include "mosaiku/win32/ClipboardFormats.h"

namespace mosaiku::win32 {

// The boxes' icons and default buttons are the form's.
using form::DefaultAnswer;
using form::MessageIcon;

// The page as the clipboard offers it: the mail page's table (UTF-8) for mail
// and documents, its picture as PNG, and the same picture as a bitmap for the
// programs that take no PNG.
struct ClipboardPage {
  std::string html;  // the table alone
  std::string png;
  std::string dib;  // CF_DIB's bytes: a BITMAPINFOHEADER and the rows
};

// What the clipboard holds that loads as a picture, the first of: a copied
// file (CF_HDROP, as Explorer copies one), loaded as that file; the bytes of
// a "PNG", decoded as a file's; or the picture of a bitmap (CF_DIBV5,
// CF_DIB), drawn by the system (PictureOfClipboardBitmap).
struct ClipboardPicture {
  std::filesystem::path file;
  std::string png;
  std::optional<Picture> bitmap;
};

// An entry of a context menu, and the command it sends when chosen.
struct MenuEntry {
  int command;
  std::string text;  // UTF-8
};

// Everything the window asks of the desktop. The window never calls a dialog
// or the shell itself, so tests hand it a fake that answers at once and
// records what it was asked. Texts are UTF-8; `owner` is the window a modal
// box belongs to.
class Platform {
 public:
  virtual ~Platform() = default;

  // A modal box with an OK button.
  virtual void ShowMessage(HWND owner, const std::string& caption, const std::string& text,
                           MessageIcon icon) = 0;
  // A modal Yes/No box without an icon; true for Yes.
  virtual bool AskYesNo(HWND owner, const std::string& caption, const std::string& text,
                        DefaultAnswer defaultAnswer) = 0;
  // The chosen file, or nothing when the user cancels. The dialog starts at
  // `startName` (empty at the first load).
  virtual std::optional<std::filesystem::path> ChooseFileToOpen(
      HWND owner, const std::vector<rules::FileFilter>& filters,
      const std::filesystem::path& startName) = 0;
  // Hands a file or a web address to the shell as the object to open and
  // returns at once; the reason when the shell refused it.
  virtual std::optional<std::string> OpenInShell(const std::string& target) = 0;

  // Puts the page on the clipboard in place of what it held; throws Error
  // when the clipboard cannot be had.
  virtual void PutOnClipboard(HWND owner, const ClipboardPage& page) = 0;
  // The picture on the clipboard, or nothing when it holds none; throws Error
  // when the clipboard cannot be had or its bitmap is damaged, and refuses a
  // bitmap beyond the memory budget as a decode refuses a picture, before its
  // rows are made.
  virtual std::optional<ClipboardPicture> ReadClipboardPicture(HWND owner) = 0;
  // A context menu at `at` (screen coordinates); the chosen entry's command,
  // or 0 when the menu was left.
  virtual int ChooseFromMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries) = 0;

  virtual rules::RegionalTimeSettings TimeSettings() = 0;
  virtual rules::TimeOfDay LocalTime() = 0;
  // The folder the page is written to, asked at every export.
  virtual std::filesystem::path PageFolder() = 0;
  // Bits per pixel of the screen.
  virtual int DisplayDepth() = 0;
  virtual int ProcessorCores() = 0;
};

}  // namespace mosaiku::win32
