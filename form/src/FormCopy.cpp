// The model's copy: the page of the picture and the track bars, as the
// preview shows it, onto the clipboard.
#include "FormState.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/PageToCopy.h"

namespace mosaiku::form {

void FormModel::State::CopyPage() {
  if (!loaded || workRunning) {
    return;
  }
  // The page the light page's choice gives: its tolerance while chosen, and
  // otherwise every colour kept, which draws as the page of today.
  RunCopy(LightSettings{.table = settings,
                        .Tolerance = lightPageChosen ? lightTolerance : 0.0,
                        .Markup = PageMarkup::Mail},
          false);
}

void FormModel::State::RunCopy(LightSettings mailPage, bool offered) {
  CopyOrder order{picture, mailPage, view.ProcessorCores(), largestClipboardPicture,
                  largestPastedCopy};
  RunHeld(std::move(order), std::string(rules::kCopyingProgressLabel),
          [this, mailPage, offered](WorkOutcome& outcome) mutable {
            if (outcome.status != WorkOutcome::Status::Done) {
              return;
            }
            auto copied =
                std::make_shared<CopiedPage>(std::move(std::get<CopiedPage>(outcome.result)));
            // A copy that no composer takes is not put on the clipboard
            // unasked: the question offers the cell size that fits a message,
            // and Yes copies that.
            if (offered || !copied->offer) {
              PutCopyOnClipboard(*copied);
              return;
            }
            mailPage.table.CellSize = copied->offer->cellSize;
            view.AskYesNo(std::string(rules::kLargeCopyQuestionCaption),
                          rules::LargeCopyQuestionText(copied->facts.page, *copied->offer),
                          DefaultAnswer::Yes, Later<bool>([this, copied, mailPage](bool yes) {
                            if (yes) {
                              RunCopy(mailPage, true);
                            } else {
                              PutCopyOnClipboard(*copied);
                            }
                          }));
          });
}

void FormModel::State::PutCopyOnClipboard(CopiedPage& copied) {
  view.PutOnClipboard(std::move(copied.page));
  const std::string status = rules::CopiedPageStatusLine(picture->Width(), picture->Height(),
                                                         copied.facts, lightPageChosen);
  ShowStatusReport(status);
  if (previewOpen) {
    view.ShowPreviewFacts(status);
  }
}

}  // namespace mosaiku::form
