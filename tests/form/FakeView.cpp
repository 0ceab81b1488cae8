/*
 * Stands in for the window in form tests: each override appends its own name to `calls`, then
 * keeps its arguments, counts the call or gives back a scripted value. Callbacks run before the
 * call that received them returns, except those of an order that waits because holdWork or
 * holdBackground is set. Such an order stays queued until the test calls the matching Finish
 * method, which runs it through CarryOut and hands the outcome to its `done`. Requests to cancel
 * or stop are only counted, so the test decides how a waiting order ends.
 */
#include "FakeView.h"

#include <algorithm>

namespace mosaiku::form::testing {

void FakeView::FinishHeldWork(bool cancel) {
  // The queue must not be empty here. The entry leaves the queue before `done` runs, because
  // `done` may lead back into RunHeldWork; were it still at the front, a nested finish would carry
  // it out a second time.
  HeldWork work = std::move(heldWork.front());
  heldWork.pop_front();
  WorkProgress progress;
  if (cancel) {
    // Set before the order starts, so the outcome doesn't depend on timing.
    progress.Cancel();
  }
  work.done(CarryOut(work.order, progress));
}

void FakeView::FinishBackgroundWork() {
  BackgroundWork work = std::move(backgroundWork.front());
  backgroundWork.pop_front();
  WorkProgress progress;
  // Starting at 0 means that 0 percent is never announced. Only a rise is passed on: readings of
  // 0, 3, 3, 7 give progressed(3) and progressed(7).
  int percentShown = 0;
  progress.rowsDone = [&](int) {
    if (progress.PercentDone() > percentShown) {
      percentShown = progress.PercentDone();
      work.progressed(percentShown);
    }
  };
  work.done(CarryOut(work.order, progress));
}

int FakeView::Count(const std::string& call) const {
  // Counts exact matches of the name, so a test can tell one call from two, and 0 means that it
  // was never made.
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeView::SetCaption(const std::string& text) {
  calls.push_back("SetCaption");
  caption = text;
}
void FakeView::SetControlText(rules::FormControl control, const std::string& text) {
  calls.push_back("SetControlText");
  // The last text for a control wins; that it was set before shows only in `calls`.
  texts[control] = text;
}
void FakeView::SetToolTip(rules::FormControl control, const std::string& text) {
  calls.push_back("SetToolTip");
  toolTips[control] = text;
}
void FakeView::SetStatusPanel(int panel, const std::string& text) {
  calls.push_back("SetStatusPanel");
  panels[panel] = text;
}
void FakeView::HoldActingControls(bool held) {
  calls.push_back("HoldActingControls");
  holds.push_back(held);
}
void FakeView::ShowPicture(std::shared_ptr<const Picture> picture) {
  calls.push_back("ShowPicture");
  shownPicture = std::move(picture);
}
void FakeView::ShowSwatch(TColor color) {
  calls.push_back("ShowSwatch");
  swatch = color;
}
void FakeView::ShowMessage(const std::string& boxCaption, const std::string& text,
                           MessageIcon icon) {
  calls.push_back("ShowMessage");
  boxes.push_back({boxCaption, text, icon});
}
void FakeView::AskYesNo(const std::string& boxCaption, const std::string& text,
                        DefaultAnswer defaultAnswer, std::function<void(bool yes)> answered) {
  calls.push_back("AskYesNo");
  questions.push_back({boxCaption, text, defaultAnswer});
  // Once the script has run out the answer is No, whatever defaultAnswer says; that is only
  // recorded.
  bool yes = false;
  if (!answers.empty()) {
    yes = answers.front();
    // Taken off before `answered` runs, so a question asked from within the callback gets the next
    // answer.
    answers.pop_front();
  }
  answered(yes);
}
void FakeView::ChooseFileToOpen(const OpenDialog& dialog,
                                std::function<void(std::optional<std::filesystem::path>)> chosen) {
  calls.push_back("ChooseFileToOpen");
  dialogs.push_back(dialog);
  // Stays empty, as for a cancelled dialog, both when the script has run out and when its next
  // entry is itself empty.
  std::optional<std::filesystem::path> choice;
  if (!chosenFiles.empty()) {
    choice = chosenFiles.front();
    chosenFiles.pop_front();
  }
  chosen(choice);
}
std::optional<std::string> FakeView::OpenInShell(const std::string& target) {
  calls.push_back("OpenInShell");
  shellTargets.push_back(target);
  return shellRefusal;
}
void FakeView::PutOnClipboard(ClipboardPage page) {
  calls.push_back("PutOnClipboard");
  clipboardPuts.push_back(std::move(page));
}
void FakeView::ReadClipboardPicture(std::function<void(std::optional<ClipboardPicture>)> read) {
  calls.push_back("ReadClipboardPicture");
  // The script's clipboard isn't used up: each read gets the same content until the test changes
  // it.
  read(clipboard);
}
void FakeView::RunHeldWork(WorkOrder order, const std::string& progressLabel,
                           std::function<void(WorkOutcome)> done) {
  calls.push_back("RunHeldWork");
  progressLabels.push_back(progressLabel);
  // Queued even when it is to run at once, so both ways go through FinishHeldWork. That takes the
  // front entry, so an order still waiting from earlier would run before this one.
  heldWork.push_back({std::move(order), progressLabel, std::move(done)});
  if (!holdWork) {
    FinishHeldWork();
  }
}
void FakeView::CancelHeldWork() {
  calls.push_back("CancelHeldWork");
  // The queue is left alone: the order still waits, and a test that wants it cancelled calls
  // FinishHeldWork(true).
  ++cancelsAsked;
}
void FakeView::StartBackgroundWork(WorkOrder order, std::function<void(int percentDone)> progressed,
                                   std::function<void(WorkOutcome)> done) {
  calls.push_back("StartBackgroundWork");
  backgroundWork.push_back({std::move(order), std::move(progressed), std::move(done)});
  if (!holdBackground) {
    FinishBackgroundWork();
  }
}
void FakeView::StopBackgroundWork() {
  calls.push_back("StopBackgroundWork");
  ++backgroundStops;
}
void FakeView::CloseWindow() {
  calls.push_back("CloseWindow");
  ++closes;
}
void FakeView::OpenPreview() {
  calls.push_back("OpenPreview");
  ++previewOpens;
}
void FakeView::ShowPreviewPage(std::shared_ptr<const PageCells> cells,
                               const TableSettings& settings, const std::string& facts) {
  calls.push_back("ShowPreviewPage");
  previewPages.push_back({std::move(cells), settings, facts});
}
void FakeView::ShowPreviewFacts(const std::string& facts) {
  calls.push_back("ShowPreviewFacts");
  previewFacts.push_back(facts);
}
void FakeView::ShowLightPageChoice(bool chosen, double tolerance) {
  calls.push_back("ShowLightPageChoice");
  lightPageChoices.emplace_back(chosen, tolerance);
}
void FakeView::ShowTransparencyChoice(const TransparencyPolicy& transparency) {
  calls.push_back("ShowTransparencyChoice");
  transparencyChoices.push_back(transparency);
}
rules::RegionalTimeSettings FakeView::TimeSettings() {
  calls.push_back("TimeSettings");
  return timeSettings;
}
rules::TimeOfDay FakeView::LocalTime() {
  calls.push_back("LocalTime");
  return localTime;
}
std::filesystem::path FakeView::PageFolder() {
  calls.push_back("PageFolder");
  return pageFolder;
}
int FakeView::DisplayDepth() {
  calls.push_back("DisplayDepth");
  // Unlike the other answers about the surroundings, this one has no field to script it.
  return 32;
}
int FakeView::ProcessorCores() {
  calls.push_back("ProcessorCores");
  return cores;
}

}  // namespace mosaiku::form::testing
