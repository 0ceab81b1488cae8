// The model's page facts (the tooltips and the preview) and the light page
// made in the background for them.
#include "FormState.h"
#include "PictureCells.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::form {

void FormModel::State::ShowPageFacts() {
  if (!loaded) {
    return;
  }
  const std::string facts =
      lightPageChosen ? LightPageFacts()
                      : rules::PageFactsToolTip(picture->Width(), picture->Height(), settings);
  ShowFactsInToolTips(facts);
  ShowPageInPreview(facts);
}

void FormModel::State::ShowFactsInToolTips(const std::string& facts) {
  view.SetToolTip(rules::FormControl::ConvertButton, facts + '\n' + rules::PagePreviewHint());
  view.SetToolTip(rules::FormControl::CellSizeTrackBar, facts);
}

void FormModel::State::OpenPreview() {
  if (previewOpen) {
    view.OpenPreview();  // raised
    return;
  }
  // A new preview is given its choices and its page, then opened.
  previewOpen = true;
  view.ShowLightPageChoice(lightPageChosen, lightTolerance);
  view.ShowTransparencyChoice(transparency);
  ShowPageFacts();
  view.OpenPreview();
}

void FormModel::State::ShowPageInPreview(const std::string& facts) {
  if (!previewOpen) {
    return;
  }
  std::shared_ptr<const PageCells> cells = CurrentLightPage();
  // Until the light page is made, the page of today stands in for it: at
  // tolerance 0 the two are drawn alike.
  if (cells == nullptr) {
    cells = std::make_shared<PictureCells>(picture, settings.CellSize);
  }
  view.ShowPreviewPage(std::move(cells), settings, facts);
}

void FormModel::State::ChooseLightPage(bool chosen, double tolerance) {
  lightPageChosen = chosen;
  lightTolerance = tolerance;
  if (!chosen) {
    view.StopBackgroundWork();
    ++lightPageMakings;
    lightPageInMaking.reset();
  }
  if (previewOpen) {
    view.ShowLightPageChoice(chosen, tolerance);
  }
  ShowPageFacts();
}

std::optional<double> FormModel::State::ChosenLightPage() const {
  return lightPageChosen ? std::optional<double>(lightTolerance) : std::nullopt;
}

LightSettings FormModel::State::WantedLightPage() const {
  return {settings, lightTolerance};
}

std::string FormModel::State::LightPageFacts() {
  const int width = picture->Width();
  const int height = picture->Height();
  const LightSettings wanted = WantedLightPage();
  if (lightPage && lightPageSettings == wanted) {
    return rules::LightPageFactsToolTip(
        width, height, wanted.table,
        FactsOfLightPage(width, height, wanted.table, lightPage->Count()));
  }
  if (lightPageFailure && lightPageFailure->settings == wanted) {
    return rules::LightPageFailedText(width, height, wanted.table, lightPageFailure->message);
  }
  if (lightPageInMaking != wanted) {
    StartLightPage(wanted);
    // A view that makes it at once has made it, or failed, by now.
    if (lightPageInMaking != wanted) {
      return LightPageFacts();
    }
  }
  return rules::LightPageMergingText(width, height, wanted.table, lightPagePercentMerged);
}

void FormModel::State::StartLightPage(const LightSettings& wanted) {
  lightPageInMaking = wanted;
  lightPagePercentMerged = 0;
  const int making = ++lightPageMakings;
  view.StartBackgroundWork(
      LightPageOrder{picture, wanted, view.ProcessorCores()},
      Later<int>([this, making](int percentMerged) {
        if (making == lightPageMakings) {
          ShowLightPageProgress(percentMerged);
        }
      }),
      Later<WorkOutcome>([this, making, wanted](WorkOutcome outcome) {
        if (making != lightPageMakings) {
          return;  // a page of a picture or settings gone
        }
        switch (outcome.status) {
          case WorkOutcome::Status::Done:
            lightPage = std::get<std::shared_ptr<const LightPageCells>>(outcome.result);
            lightPageSettings = wanted;
            break;
          case WorkOutcome::Status::Failed:
            lightPageFailure = LightPageFailure{wanted, outcome.failure};
            break;
          case WorkOutcome::Status::Cancelled:
            return;
        }
        lightPageInMaking.reset();
        ShowPageFacts();
      }));
}

void FormModel::State::ShowLightPageProgress(int percentMerged) {
  lightPagePercentMerged = percentMerged;
  // Only the words change: the preview keeps the page it draws meanwhile.
  const std::string facts = LightPageFacts();
  ShowFactsInToolTips(facts);
  if (previewOpen) {
    view.ShowPreviewFacts(facts);
  }
}

void FormModel::State::ForgetLightPage() {
  view.StopBackgroundWork();
  ++lightPageMakings;
  lightPageInMaking.reset();
  lightPage.reset();
  lightPageFailure.reset();
}

std::shared_ptr<const LightPageCells> FormModel::State::CurrentLightPage() const {
  const bool current = lightPageChosen && lightPage && lightPageSettings == WantedLightPage();
  return current ? lightPage : nullptr;
}

}  // namespace mosaiku::form
