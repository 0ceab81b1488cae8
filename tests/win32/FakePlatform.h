#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "mosaiku/win32/Platform.h"

namespace mosaiku::win32::testing {

// Answers every question at once and records what it was asked, in order.
class FakePlatform final : public Platform {
 public:
  struct Message {
    std::string caption;
    std::string text;
    MessageIcon icon;
    bool ownerVisible;  // whether the box stood over the window on screen
  };
  struct Question {
    std::string caption;
    std::string text;
    DefaultAnswer defaultAnswer;
    bool ownerVisible;  // whether the window was on screen when it was asked
  };

  void ShowMessage(HWND owner, const std::string& caption, const std::string& text,
                   MessageIcon icon) override {
    messages.push_back({caption, text, icon, owner != nullptr && IsWindowVisible(owner)});
    asked.push_back("message");
  }
  bool AskYesNo(HWND owner, const std::string& caption, const std::string& text,
                DefaultAnswer defaultAnswer) override {
    questions.push_back({caption, text, defaultAnswer, owner != nullptr && IsWindowVisible(owner)});
    asked.push_back("question");
    if (whileAsked) {
      whileAsked();
    }
    if (answers.empty()) {
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::filesystem::path> ChooseFileToOpen(
      HWND, const std::vector<rules::FileFilter>& filters,
      const std::filesystem::path& startName) override {
    dialogFilters = filters;
    dialogStartNames.push_back(startName);
    asked.push_back("open dialog");
    return fileToChoose;
  }
  std::optional<std::string> OpenInShell(const std::string& target) override {
    shellTargets.push_back(target);
    asked.push_back("shell");
    return shellRefusal;
  }
  void PutOnClipboard(HWND, const ClipboardPage& page) override {
    clipboard.push_back(page);
    asked.push_back("clipboard");
  }
  std::optional<ClipboardPicture> ReadClipboardPicture(HWND owner) override {
    asked.push_back("clipboard read");
    return readClipboard ? readClipboard(owner) : std::nullopt;
  }
  int ChooseFromMenu(HWND, POINT, const std::vector<MenuEntry>& entries) override {
    menus.push_back(entries);
    asked.push_back("menu");
    return menuChoice;
  }
  rules::RegionalTimeSettings TimeSettings() override {
    ++timeSettingsReads;
    if (timeSettingsRunOutOfMemory) {
      throw std::bad_alloc();
    }
    return timeSettings;
  }
  rules::TimeOfDay LocalTime() override { return time; }
  std::filesystem::path PageFolder() override { return pageFolder; }
  int DisplayDepth() override { return displayDepth; }
  int ProcessorCores() override { return 2; }

  std::vector<Message> messages;
  std::vector<Question> questions;
  std::deque<bool> answers;          // No once they run out
  std::function<void()> whileAsked;  // called while a question waits for its answer
  std::vector<std::string> asked;
  std::optional<std::filesystem::path> fileToChoose;
  std::vector<rules::FileFilter> dialogFilters;
  std::vector<std::filesystem::path> dialogStartNames;
  std::vector<std::string> shellTargets;
  std::optional<std::string> shellRefusal;
  std::vector<ClipboardPage> clipboard;  // every page offered, in order
  // What a paste finds there (a picture is made anew at each read, as the
  // system draws it); nothing when empty.
  std::function<std::optional<ClipboardPicture>(HWND)> readClipboard;
  std::vector<std::vector<MenuEntry>> menus;
  int menuChoice = 0;  // the entry's command; 0 leaves the menu
  rules::RegionalTimeSettings timeSettings;
  int timeSettingsReads = 0;
  bool timeSettingsRunOutOfMemory = false;  // the system refuses the read its memory
  rules::TimeOfDay time{9, 5, 7};
  std::filesystem::path pageFolder;
  int displayDepth = 32;
};

}  // namespace mosaiku::win32::testing
