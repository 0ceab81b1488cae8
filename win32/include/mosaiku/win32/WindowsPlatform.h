#pragma once

#include "mosaiku/win32/Platform.h"

namespace mosaiku::win32 {

// The desktop itself: message boxes, the common open dialog, the shell, the
// clipboard, context menus, the user's regional settings and known folders,
// the screen.
class WindowsPlatform final : public Platform {
 public:
  void ShowMessage(HWND owner, const std::string& caption, const std::string& text,
                   MessageIcon icon) override;
  bool AskYesNo(HWND owner, const std::string& caption, const std::string& text,
                DefaultAnswer defaultAnswer) override;
  std::optional<std::filesystem::path> ChooseFileToOpen(
      HWND owner, const std::vector<rules::FileFilter>& filters,
      const std::filesystem::path& startName) override;
  std::optional<std::string> OpenInShell(const std::string& target) override;
  void PutOnClipboard(HWND owner, const ClipboardPage& page) override;
  std::optional<ClipboardPicture> ReadClipboardPicture(HWND owner) override;
  int ChooseFromMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries) override;
  rules::RegionalTimeSettings TimeSettings() override;
  rules::TimeOfDay LocalTime() override;
  std::filesystem::path PageFolder() override;
  int DisplayDepth() override;
  int ProcessorCores() override;
};

}  // namespace mosaiku::win32
