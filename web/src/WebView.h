#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "WorkMessages.h"
#include "mosaiku/form/FormView.h"

namespace mosaiku::web {

// The form's view on the web page: every call becomes a call of the page's
// script object `Module.view` (web/page/view.js), texts in UTF-8 as the
// script's strings. Answers that the page gives later (a box's button, a
// chosen file, the clipboard, a worker's outcome) come back through the
// Answer... calls with the number the request was given.
class WebView final : public form::FormView {
 public:
  WebView();

  void SetCaption(const std::string& caption) override;
  void SetControlText(rules::FormControl control, const std::string& text) override;
  void SetToolTip(rules::FormControl control, const std::string& text) override;
  void SetStatusPanel(int panel, const std::string& text) override;
  void HoldActingControls(bool held) override;
  void ShowPicture(std::shared_ptr<const Picture> picture) override;
  void ShowSwatch(TColor color) override;

  void ShowMessage(const std::string& caption, const std::string& text,
                   form::MessageIcon icon) override;
  void AskYesNo(const std::string& caption, const std::string& text,
                form::DefaultAnswer defaultAnswer, std::function<void(bool yes)> answered) override;
  void ChooseFileToOpen(const form::OpenDialog& dialog,
                        std::function<void(std::optional<std::filesystem::path>)> chosen) override;
  std::optional<std::string> OpenInShell(const std::string& target) override;

  void PutOnClipboard(form::ClipboardPage page) override;
  void ReadClipboardPicture(
      std::function<void(std::optional<form::ClipboardPicture>)> read) override;

  void RunHeldWork(form::WorkOrder order, const std::string& progressLabel,
                   std::function<void(form::WorkOutcome)> done) override;
  void CancelHeldWork() override;
  void StartBackgroundWork(form::WorkOrder order, std::function<void(int percentDone)> progressed,
                           std::function<void(form::WorkOutcome)> done) override;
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

  // The page's answers.
  void AnswerYesNo(int request, bool yes);
  void AnswerFileChosen(int request, std::optional<std::string> name);
  void AnswerClipboardRead(int request, std::optional<form::ClipboardPicture> picture);
  void AnswerWorkProgressed(int request, int percentDone);
  void AnswerWorkDone(int request, const std::string& outcomeBytes);

  // The last export's order again, in the worker's terms of now: Yes to the
  // question after it shows that page, made again.
  std::string LastExportOrderBytes();

  // What the picture box and the preview draw.
  std::shared_ptr<const Picture> ShownPicture() const { return picture_; }
  std::shared_ptr<const PageCells> PreviewCells() const { return previewCells_; }
  const TableSettings& PreviewSettings() const { return previewSettings_; }

 private:
  struct Work {
    std::function<void(int)> progressed;
    std::function<void(form::WorkOutcome)> done;
  };
  int StartWork(const form::WorkOrder& order, bool held, const std::string& progressLabel,
                Work work);

  // The picture the worker holds, which later orders name instead of
  // carrying it again.
  SentPictures sent_;
  std::optional<form::ExportOrder> lastExport_;
  int nextRequest_ = 1;
  std::map<int, std::function<void(bool)>> questions_;
  std::map<int, std::function<void(std::optional<std::filesystem::path>)>> openDialogs_;
  std::map<int, std::function<void(std::optional<form::ClipboardPicture>)>> clipboardReads_;
  std::map<int, Work> work_;
  int heldWork_ = 0;
  int backgroundWork_ = 0;

  std::shared_ptr<const Picture> picture_;
  std::shared_ptr<const PageCells> previewCells_;
  TableSettings previewSettings_;
};

}  // namespace mosaiku::web
