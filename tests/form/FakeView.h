#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mosaiku/form/FormView.h"

namespace mosaiku::form::testing {

// A view of the form that records every call, answers the questions and the
// open dialog from a script, and carries out the orders at once, or holds them
// for the test to finish (FinishHeldWork, FinishBackgroundWork).
class FakeView : public FormView {
 public:
  struct Box {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::None;
  };
  struct Question {
    std::string caption;
    std::string text;
    DefaultAnswer defaultAnswer = DefaultAnswer::Yes;
  };
  struct HeldWork {
    WorkOrder order;
    std::string label;
    std::function<void(WorkOutcome)> done;
  };
  struct BackgroundWork {
    WorkOrder order;
    std::function<void(int)> progressed;
    std::function<void(WorkOutcome)> done;
  };
  struct PreviewPage {
    std::shared_ptr<const PageCells> cells;
    TableSettings settings;
    std::string facts;
  };

  // The script: answers in order (No once they run out), the open dialog's
  // choices (cancelled once they run out), what the clipboard holds.
  std::deque<bool> answers;
  std::deque<std::optional<std::filesystem::path>> chosenFiles;
  std::optional<ClipboardPicture> clipboard;
  std::optional<std::string> shellRefusal;
  bool holdWork = false;        // held orders wait for FinishHeldWork
  bool holdBackground = false;  // background orders wait for FinishBackgroundWork
  std::filesystem::path pageFolder;
  rules::RegionalTimeSettings timeSettings;
  rules::TimeOfDay localTime{9, 5, 7};
  int cores = 2;

  // What was asked, in order; every call also goes to `calls` by name.
  std::vector<std::string> calls;
  std::string caption;
  std::map<rules::FormControl, std::string> texts;
  std::map<rules::FormControl, std::string> toolTips;
  std::map<int, std::string> panels;
  std::vector<bool> holds;
  std::shared_ptr<const Picture> shownPicture;
  std::optional<TColor> swatch;
  std::vector<Box> boxes;
  std::vector<Question> questions;
  std::vector<OpenDialog> dialogs;
  std::vector<std::string> shellTargets;
  std::vector<ClipboardPage> clipboardPuts;
  std::vector<std::string> progressLabels;
  std::deque<HeldWork> heldWork;
  std::deque<BackgroundWork> backgroundWork;
  int cancelsAsked = 0;
  int backgroundStops = 0;
  int closes = 0;
  int previewOpens = 0;
  std::vector<PreviewPage> previewPages;
  std::vector<std::string> previewFacts;
  std::vector<std::pair<bool, double>> lightPageChoices;
  std::vector<TransparencyPolicy> transparencyChoices;

  // Carries out the first held order (cancelled first when asked) and
  // announces its outcome.
  void FinishHeldWork(bool cancel = false);
  // Carries out the first background order, announcing its progress.
  void FinishBackgroundWork();
  // Whether a call of this name was made.
  int Count(const std::string& call) const;

  void SetCaption(const std::string& text) override;
  void SetControlText(rules::FormControl control, const std::string& text) override;
  void SetToolTip(rules::FormControl control, const std::string& text) override;
  void SetStatusPanel(int panel, const std::string& text) override;
  void HoldActingControls(bool held) override;
  void ShowPicture(std::shared_ptr<const Picture> picture) override;
  void ShowSwatch(TColor color) override;
  void ShowMessage(const std::string& boxCaption, const std::string& text,
                   MessageIcon icon) override;
  void AskYesNo(const std::string& boxCaption, const std::string& text, DefaultAnswer defaultAnswer,
                std::function<void(bool yes)> answered) override;
  void ChooseFileToOpen(const OpenDialog& dialog,
                        std::function<void(std::optional<std::filesystem::path>)> chosen) override;
  std::optional<std::string> OpenInShell(const std::string& target) override;
  void PutOnClipboard(ClipboardPage page) override;
  void ReadClipboardPicture(std::function<void(std::optional<ClipboardPicture>)> read) override;
  void RunHeldWork(WorkOrder order, const std::string& progressLabel,
                   std::function<void(WorkOutcome)> done) override;
  void CancelHeldWork() override;
  void StartBackgroundWork(WorkOrder order, std::function<void(int percentDone)> progressed,
                           std::function<void(WorkOutcome)> done) override;
  void StopBackgroundWork() override;
  void CloseWindow() override;
  void OpenPreview() override;
  void ShowPreviewPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                       const std::string& facts) override;
  void ShowPreviewFacts(const std::string& facts) override;
  void ShowLightPageChoice(bool chosen, double tolerance) override;
  void ShowTransparencyChoice(const TransparencyPolicy& transparency) override;
  rules::RegionalTimeSettings TimeSettings() override;
  rules::TimeOfDay LocalTime() override;
  std::filesystem::path PageFolder() override;
  int DisplayDepth() override;
  int ProcessorCores() override;
};

}  // namespace mosaiku::form::testing
