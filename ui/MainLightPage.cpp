// The main window's side of the light page: the choice made in the page
// preview, and the page made in the background for the facts and the preview.
#include "Main.h"
#include "Utf8Text.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::ui {

// A making that LightPageFacts starts ends here in a page or a message. Both end handlers
// dereference lightPageInMaking_, so it must be filled whenever a result can arrive:
// LightPageFacts sets it before Start, and ChooseLightPage and ForgetLightPage empty it only after
// Stop.
void TMainFrm::ConnectLightPage() {
  connect(lightPageMaking_.get(), &LightPageMaking::Progressed, this,
          [this](int percentMerged) { ShowLightPageProgress(percentMerged); });
  connect(lightPageMaking_.get(), &LightPageMaking::Made, this,
          [this](std::shared_ptr<const LightPageCells> page) {
            lightPage_ = std::move(page);
            // The page is filed under the settings it was made for, since the wanted ones may have
            // changed during the merging.
            lightPageSettings_ = *lightPageInMaking_;
            lightPageInMaking_.reset();
            ShowPageFacts();
          });
  connect(lightPageMaking_.get(), &LightPageMaking::Failed, this, [this](const QString& message) {
    lightPageFailure_ = LightPageFailure{*lightPageInMaking_, message};
    lightPageInMaking_.reset();
    ShowPageFacts();
  });
}

void TMainFrm::ShowLightPageProgress(int percentMerged) {
  lightPagePercentMerged_ = percentMerged;
  // Only the words change: the preview keeps the page it draws meanwhile.
  const QString facts = LightPageFacts();
  ShowFactsInToolTips(facts);
  if (preview_ != nullptr) {
    preview_->ShowFacts(facts);
  }
}

void TMainFrm::ChooseLightPage(bool chosen, double tolerance) {
  lightPageChosen_ = chosen;
  lightTolerance_ = tolerance;
  if (!chosen) {
    // A finished page stays in lightPage_, so choosing the same tolerance again over an unchanged
    // table needs no new making.
    lightPageMaking_->Stop();
    lightPageInMaking_.reset();
  }
  if (preview_ != nullptr) {
    preview_->ShowLightPageChoice(chosen, tolerance);
  }
  ShowPageFacts();
}

std::optional<double> TMainFrm::ChosenLightPage() const {
  return lightPageChosen_ ? std::optional<double>(lightTolerance_) : std::nullopt;
}

LightSettings TMainFrm::WantedLightPage() const {
  return {CurrentSettings(), lightTolerance_};
}

QString TMainFrm::LightPageFacts() {
  const Picture& picture = Image1->CurrentPicture();
  const LightSettings wanted = WantedLightPage();
  if (lightPage_ && lightPageSettings_ == wanted) {
    return FromUtf8(rules::LightPageFactsToolTip(
        picture.Width(), picture.Height(), wanted.table,
        FactsOfLightPage(picture.Width(), picture.Height(), wanted.table, lightPage_->Count())));
  }
  // A failure is remembered with its settings, so asking again for the same ones repeats the
  // message instead of starting work that has just failed.
  if (lightPageFailure_ && lightPageFailure_->settings == wanted) {
    return FromUtf8(rules::LightPageFailedText(picture.Width(), picture.Height(), wanted.table,
                                               lightPageFailure_->message.toStdString()));
  }
  // An empty optional differs from every value, so this starts a making when none is under way or
  // the settings have changed. Progress reports ask again with the same settings and leave the
  // running one alone.
  if (lightPageInMaking_ != wanted) {
    lightPageInMaking_ = wanted;
    lightPagePercentMerged_ = 0;
    lightPageMaking_->Start(picture, wanted);
  }
  return FromUtf8(rules::LightPageMergingText(picture.Width(), picture.Height(), wanted.table,
                                              lightPagePercentMerged_));
}

std::shared_ptr<const LightPageCells> TMainFrm::CurrentLightPage() const {
  const bool current = lightPageChosen_ && lightPageSettings_ == WantedLightPage();
  return current ? lightPage_ : nullptr;
}

// LightPageFacts compares settings, not pictures, so a page or failure kept from another picture
// would pass as current. lightPageSettings_ can stay: with lightPage_ null it matches nothing
// there, and CurrentLightPage returns null.
void TMainFrm::ForgetLightPage() {
  lightPageMaking_->Stop();
  lightPageInMaking_.reset();
  lightPage_.reset();
  lightPageFailure_.reset();
}

}  // namespace mosaiku::ui
