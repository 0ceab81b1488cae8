#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "mosaiku/core/MessageText.h"
#include "mosaiku/form/FormModel.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::form {

// A path as the view is given it: its name's bytes (UTF-8 on Windows).
std::string TextOf(const std::filesystem::path& path);

// What the model holds and does; FormModel's calls guard each act and hand it
// here. Called on the view's thread only.
struct FormModel::State {
  explicit State(FormView& view);

  // Runs one act, and shows what it throws in the error box.
  template <typename Act>
  void Guarded(Act&& act) noexcept {
    try {
      act();
    } catch (const std::exception& error) {
      ShowError(MessageOf(error));
    } catch (...) {
      ShowError(rules::kUnexpectedError);
    }
  }
  void ShowError(std::string_view message) noexcept;

  // A continuation for the view: guarded, and dropped once the model is gone.
  template <typename... Args, typename Act>
  std::function<void(Args...)> Later(Act act) {
    return [weak = self, act = std::move(act)](Args... args) {
      if (const std::shared_ptr<State> state = weak.lock()) {
        state->Guarded([&] { act(std::forward<Args>(args)...); });
      }
    };
  }

  // The acts (FormModel's, unguarded).
  void Start(const std::filesystem::path& picture);
  void LoadClicked();
  void LoadChosenFile(const std::filesystem::path& path);
  void ConvertClicked();
  void AboutClicked(std::function<void()> then = {});
  void TrackBarMoved(rules::FormControl trackBar, int position);
  void ClockTicked();
  void PictureProbed(TColor color);
  void MenuChosen(rules::PictureBoxEntry entry);
  void CopyPage();
  void PastePicture();
  bool CloseAsked();
  void OpenPreview();
  void ChooseLightPage(bool chosen, double tolerance);
  void ChooseTransparency(const TransparencyPolicy& transparency);
  void OpenInShell(const std::string& target);

  // Held work: the acting controls held, one piece at a time; `then` hears
  // every outcome (a failure already shown) unless the window closes.
  void RunHeld(WorkOrder order, const std::string& label, std::function<void(WorkOutcome&)> then);
  // Loads `source` with `transparency`; `then` hears whether it is shown.
  void Load(PictureSource source, TransparencyPolicy transparency,
            std::function<void(bool shown)> then = {});
  void ShowLoadedPicture(std::shared_ptr<const Picture> shown, PictureSource source);
  void RefusePageOverThePhoto(const std::filesystem::path& page) const;
  void AskToBrowse(const std::filesystem::path& page, const TableSettings& settings,
                   std::optional<double> lightTolerance, const PageFacts& written);
  void RunCopy(LightSettings mailPage, bool offered);
  void PutCopyOnClipboard(CopiedPage& copied);

  // The page facts in the tooltips and the preview.
  void ShowPageFacts();
  void ShowFactsInToolTips(const std::string& facts);
  void ShowPageInPreview(const std::string& facts);
  void ShowStatusReport(const std::string& report);
  void EndStatusReport();

  // The light page made in the background.
  LightSettings WantedLightPage() const;
  std::string LightPageFacts();
  void StartLightPage(const LightSettings& wanted);
  void ShowLightPageProgress(int percentMerged);
  void ForgetLightPage();
  std::shared_ptr<const LightPageCells> CurrentLightPage() const;
  std::optional<double> ChosenLightPage() const;

  FormView& view;
  std::weak_ptr<State> self;
  const int displayDepth;
  rules::RegionalTimeSettings timeSettings;
  std::int64_t largestClipboardPicture = rules::kLargestClipboardPicture;
  std::uint64_t largestPastedCopy = rules::kLargestPastedCopy;

  bool loaded = false;
  std::filesystem::path fileName;
  PictureSource loadedSource;
  std::shared_ptr<const Picture> picture;
  TableSettings settings;

  bool workRunning = false;
  bool closeAfterWork = false;
  int reportTicksLeft = 0;  // 0: panel 0 shows its own text
  bool previewOpen = false;
  TransparencyPolicy transparency;

  bool lightPageChosen = false;
  double lightTolerance = 0;
  std::shared_ptr<const LightPageCells> lightPage;
  LightSettings lightPageSettings;
  std::optional<LightSettings> lightPageInMaking;
  int lightPagePercentMerged = 0;
  // Counts the makings started; a making's news counts only while it is the last.
  int lightPageMakings = 0;
  struct LightPageFailure {
    LightSettings settings;
    std::string message;
  };
  std::optional<LightPageFailure> lightPageFailure;
};

}  // namespace mosaiku::form
