// The main window's side of the copy: the page of the loaded picture and the
// track bars, as the preview shows it, onto the clipboard.
#include "ErrorBox.h"
#include "Main.h"
#include "Utf8Text.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageToCopy.h"

namespace mosaiku::ui {

void TMainFrm::ConnectCopy() {
  CopyPageAction = new QAction(FromUtf8(rules::kCopyPageEntry), this);
  CopyPageAction->setShortcut(QKeySequence::Copy);
  CopyPageAction->setShortcutContext(Qt::WindowShortcut);
  addAction(CopyPageAction);  // Ctrl+C anywhere in the window
  connect(CopyPageAction, &QAction::triggered, this,
          [this] { RunGuarded(platform_, this, [this] { CopyPage(); }); });
}

void TMainFrm::CopyPage() {
  if (!Loaded || WorkRunning()) {
    return;
  }
  // The page the light page's choice gives: its tolerance while chosen, and
  // otherwise every colour kept, which draws as the page of today.
  LightSettings mailPage{.table = CurrentSettings(),
                         .Tolerance = lightPageChosen_ ? lightTolerance_ : 0.0,
                         .Markup = PageMarkup::Mail};
  std::optional<PageCopy> copy;
  // A copy that no composer takes is not put on the clipboard unasked: the
  // question offers the cell size that fits a message, and Yes copies that.
  for (bool offered = false;; offered = true) {
    copy.emplace(Image1->CurrentPicture(), mailPage, platform_.ProcessorCores(),
                 PageCopy::Options{CopyProgressDelay, CopyRowsMerged, LargestClipboardPicture,
                                   LargestPastedCopy});
    PageCopy::Outcome outcome = PageCopy::Outcome::Cancelled;
    const bool closing =
        RunHoldingControls([&] { copy->Cancel(); }, [&] { outcome = copy->Run(this); });
    if (outcome != PageCopy::Outcome::Copied || closing) {
      return;
    }
    const std::optional<rules::CopyOffer>& offer = copy->Offer();
    if (offered || !offer ||
        !platform_.AskYesNo(this, FromUtf8(rules::kLargeCopyQuestionCaption),
                            FromUtf8(rules::LargeCopyQuestionText(copy->Facts().page, *offer)),
                            DefaultAnswer::Yes)) {
      break;
    }
    mailPage.table.CellSize = offer->cellSize;
  }
  platform_.PutOnClipboard(copy->TakePage());
  const QString status = CopiedPageStatus(copy->Facts());
  ShowStatusReport(status);
  if (preview_ != nullptr) {
    preview_->ShowFacts(status);
  }
}

void TMainFrm::ShowStatusReport(const QString& report) {
  StatusBar1->SetPanelText(0, report);
  StatusBar1->Panel(0)->setToolTip(report);  // the panel may cut a long line short
}

QString TMainFrm::CopiedPageStatus(const rules::CopiedPageFacts& copied) const {
  const Picture& picture = Image1->CurrentPicture();
  return FromUtf8(
      rules::CopiedPageStatusLine(picture.Width(), picture.Height(), copied, lightPageChosen_));
}

}  // namespace mosaiku::ui
