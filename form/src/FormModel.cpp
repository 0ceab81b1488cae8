/*
 * Passes the events of the view on to one shared State, which decides what to do and tells the
 * view what to show. Acts that can fail run inside Guarded, while plain reads go straight to the
 * State. Questions and long work do not return a result: the view calls back later, and the act
 * goes on in that callback. Loads, exports and copies go through RunHeld, whose workRunning flag
 * keeps a second one from starting until the outcome arrives.
 */
#include "mosaiku/form/FormModel.h"

#include "FormState.h"
#include "mosaiku/form/DonationPage.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::form {

// The characters are copied one by one from the char8_t string, so the result is UTF-8 on every
// platform, where path.string() would use the native encoding on Windows.
std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

FormModel::State::State(FormView& view)
    : view(view), displayDepth(view.DisplayDepth()), timeSettings(view.TimeSettings()) {}

void FormModel::State::ShowError(std::string_view message) noexcept {
  // Building the strings can throw as well as the view, so both stand inside the try: an exception
  // leaving a noexcept function ends the program.
  try {
    view.ShowMessage(std::string(rules::kApplicationTitle), rules::ErrorBoxText(message),
                     MessageIcon::Error);
  } catch (...) {
    // Nothing is left to show an error with; the window stays usable.
  }
}

FormModel::FormModel(FormView& view) : state_(std::make_shared<State>(view)) {
  // Set here and not in the constructor of State, because the shared_ptr that owns the State
  // exists only once that has finished. It comes before the first act is run.
  state_->self = state_;
  state_->Guarded(
      [&] { view.SetToolTip(rules::FormControl::ConvertButton, rules::PagePreviewHint()); });
}

FormModel::~FormModel() = default;

void FormModel::Start(const std::filesystem::path& picture) {
  state_->Guarded([&] { state_->Start(picture); });
}
void FormModel::LoadClicked() {
  state_->Guarded([&] { state_->LoadClicked(); });
}
void FormModel::ConvertClicked() {
  state_->Guarded([&] { state_->ConvertClicked(); });
}
void FormModel::AboutClicked() {
  state_->Guarded([&] { state_->AboutClicked(); });
}
void FormModel::TrackBarMoved(rules::FormControl trackBar, int position) {
  state_->Guarded([&] { state_->TrackBarMoved(trackBar, position); });
}
void FormModel::ClockTicked() {
  state_->Guarded([&] { state_->ClockTicked(); });
}
void FormModel::LocaleChanged() {
  state_->Guarded([&] { state_->timeSettings = state_->view.TimeSettings(); });
}
void FormModel::PictureProbed(TColor color) {
  state_->Guarded([&] { state_->PictureProbed(color); });
}
void FormModel::PictureBoxDoubleClicked() {
  state_->Guarded([&] { state_->OpenPreview(); });
}
void FormModel::MenuChosen(rules::PictureBoxEntry entry) {
  state_->Guarded([&] { state_->MenuChosen(entry); });
}
void FormModel::CopyPage() {
  state_->Guarded([&] { state_->CopyPage(); });
}
void FormModel::PastePicture() {
  state_->Guarded([&] { state_->PastePicture(); });
}
void FormModel::LoadChosenFile(const std::filesystem::path& path) {
  state_->Guarded([&] { state_->LoadChosenFile(path); });
}
// Shows a picture that is already decoded: no LoadOrder is run, and workRunning is not consulted.
void FormModel::PictureLoaded(std::shared_ptr<const Picture> picture, const PictureSource& source) {
  state_->Guarded([&] { state_->ShowLoadedPicture(std::move(picture), source); });
}
// Only a hint for the view; LoadChosenFile tests workRunning again when the drop arrives.
bool FormModel::TakesDrop() const {
  return !state_->workRunning;
}
bool FormModel::CloseAsked() {
  // Starts as false so that the window stays open if the act ends before it gives an answer.
  bool closes = false;
  state_->Guarded([&] { closes = state_->CloseAsked(); });
  return closes;
}
void FormModel::ShellFailed(const std::string& target, const std::string& reason) {
  state_->Guarded([&] { state_->ShowError(rules::LaunchFailureText(target, reason)); });
}
void FormModel::PreviewClosed() {
  // From here on page facts go to the tooltips alone, and the next OpenPreview sets up the preview
  // anew.
  state_->previewOpen = false;
}
void FormModel::LightPageChosen(bool chosen, double tolerance) {
  state_->Guarded([&] { state_->ChooseLightPage(chosen, tolerance); });
}
void FormModel::TransparencyChosen(const TransparencyPolicy& transparency) {
  state_->Guarded([&] { state_->ChooseTransparency(transparency); });
}
// Read when RunCopy builds its order, so a copy already running keeps the limits it started with.
void FormModel::SetCopyLimits(std::int64_t largestPicture, std::uint64_t largestPasted) {
  state_->largestClipboardPicture = largestPicture;
  state_->largestPastedCopy = largestPasted;
}

bool FormModel::Loaded() const {
  return state_->loaded;
}
const std::filesystem::path& FormModel::FileName() const {
  return state_->fileName;
}
std::shared_ptr<const Picture> FormModel::CurrentPicture() const {
  return state_->picture;
}
TableSettings FormModel::CurrentSettings() const {
  return state_->settings;
}
bool FormModel::WorkRunning() const {
  return state_->workRunning;
}
std::optional<double> FormModel::ChosenLightPage() const {
  return state_->ChosenLightPage();
}
TransparencyPolicy FormModel::ChosenTransparency() const {
  return state_->transparency;
}
bool FormModel::PreviewOpen() const {
  return state_->previewOpen;
}
std::shared_ptr<const LightPageCells> FormModel::CurrentLightPage() const {
  return state_->CurrentLightPage();
}

// The acts.

void FormModel::State::Start(const std::filesystem::path& picture) {
  // The prompt first; the picture once it is answered, as a chosen file.
  AboutClicked([this, picture] {
    // Reached after Yes and No alike. With an empty path nothing is loaded, and the form waits for
    // a picture.
    if (!picture.empty()) {
      LoadChosenFile(picture);
    }
  });
}

void FormModel::State::AboutClicked(std::function<void()> then) {
  // Its text sends the user into the program with No, so Enter does the same;
  // the maker's page opens only when Yes is chosen.
  view.AskYesNo(rules::DonationPromptCaption(), rules::DonationPromptText(), DefaultAnswer::No,
                Later<bool>([this, then = std::move(then)](bool yes) {
                  if (yes) {
                    OpenInShell(DonationPageAddress());
                  }
                  if (then) {
                    then();
                  }
                }));
}

void FormModel::State::OpenInShell(const std::string& target) {
  // A reason means the launch failed at once; a failure learned later comes in through ShellFailed
  // and gets the same text.
  if (const std::optional<std::string> reason = view.OpenInShell(target)) {
    ShowError(rules::LaunchFailureText(target, *reason));
  }
}

void FormModel::State::TrackBarMoved(rules::FormControl trackBar, int position) {
  using rules::FormControl;
  switch (trackBar) {
    case FormControl::CellSizeTrackBar:
      // The position is stored as given, even with no picture loaded; the closing ShowPageFacts
      // then shows nothing. With a picture and the light page chosen, that call also starts a new
      // light page if none fits the changed settings.
      settings.CellSize = position;
      view.SetControlText(FormControl::CellSizeLabel,
                          rules::TrackBarLabel(rules::kCellSizeCaption, position));
      break;
    case FormControl::SpacingTrackBar:
      settings.Spacing = position;
      view.SetControlText(FormControl::SpacingLabel,
                          rules::TrackBarLabel(rules::kSpacingCaption, position));
      break;
    case FormControl::PaddingTrackBar:
      settings.Padding = position;
      view.SetControlText(FormControl::PaddingLabel,
                          rules::TrackBarLabel(rules::kPaddingCaption, position));
      break;
    default:
      return;
  }
  ShowPageFacts();
}

void FormModel::State::ClockTicked() {
  view.SetStatusPanel(1, rules::ClockPanelText(view.LocalTime(), timeSettings));
  // The first test keeps the count from going below 0. With 2 ticks left, the next tick leaves 1
  // and the one after restores the usual text.
  if (reportTicksLeft > 0 && --reportTicksLeft == 0) {
    EndStatusReport();
  }
}

void FormModel::State::PictureProbed(TColor color) {
  if (!loaded) {
    return;
  }
  view.ShowSwatch(color);
  view.SetControlText(rules::FormControl::RedLabel, rules::RedLabel(color));
  view.SetControlText(rules::FormControl::BlueLabel, rules::BlueLabel(color));
  view.SetControlText(rules::FormControl::GreenLabel, rules::GreenLabel(color));
}

void FormModel::State::MenuChosen(rules::PictureBoxEntry entry) {
  switch (entry) {
    case rules::PictureBoxEntry::PagePreview:
      OpenPreview();
      break;
    case rules::PictureBoxEntry::LoadPicture:
      LoadClicked();
      break;
    case rules::PictureBoxEntry::CopyPage:
      CopyPage();
      break;
    case rules::PictureBoxEntry::PastePicture:
      PastePicture();
      break;
  }
}

bool FormModel::State::CloseAsked() {
  // Closing during work stops it; the window closes once it has stopped.
  if (workRunning) {
    // RunHeld reads this when the outcome arrives and closes the window itself, so the answer for
    // now is no.
    closeAfterWork = true;
    view.CancelHeldWork();
    return false;
  }
  return true;
}

// Callers test workRunning first; it is not tested here. The flag is set before the view gets the
// order, since a view may finish the work within that very call. The continuation must not be
// empty: it runs for done, failed and cancelled work alike, and is skipped only when the window is
// closing.
void FormModel::State::RunHeld(WorkOrder order, const std::string& label,
                               std::function<void(WorkOutcome&)> then) {
  // The picture must stay while it is written or replaced, and one piece of
  // work runs at a time.
  workRunning = true;
  view.HoldActingControls(true);
  auto done = Later<WorkOutcome>([this, then = std::move(then)](WorkOutcome outcome) {
    // Cleared before the continuation runs, because that may lead to another RunHeld, as a copy at
    // the offered size does; clearing it afterwards would release the controls under the new work.
    workRunning = false;
    view.HoldActingControls(false);
    // A window closed meanwhile asks and shows nothing more.
    if (closeAfterWork) {
      // Reset before CloseWindow, with workRunning already false, so that a CloseAsked raised by
      // the closing answers yes.
      closeAfterWork = false;
      view.CloseWindow();
      return;
    }
    if (outcome.status == WorkOutcome::Status::Failed) {
      ShowError(outcome.failure);
    }
    then(outcome);
  });
  try {
    view.RunHeldWork(std::move(order), label, std::move(done));
  } catch (...) {
    // When the view throws instead of taking the order, no outcome is expected, so the hold is
    // undone here before the error goes on to the caller.
    workRunning = false;
    view.HoldActingControls(false);
    throw;
  }
}

// The status line's first panel.

void FormModel::State::ShowStatusReport(const std::string& report) {
  view.SetStatusPanel(0, report);
  view.SetToolTip(rules::FormControl::StatusBar, report);  // the panel may cut a long line short
  // Restarts the count, so a new report gets its full time even if it replaces one about to end.
  reportTicksLeft = kStatusReportTicks;
}

void FormModel::State::EndStatusReport() {
  // ShowLoadedPicture also calls this with ticks left; without the zero, the clock would end the
  // same report again.
  reportTicksLeft = 0;
  view.SetStatusPanel(0, std::string(rules::kStatusPanelText));
  view.SetToolTip(rules::FormControl::StatusBar, "");
}

}  // namespace mosaiku::form
