// The model's export: the page written, then the question whether to browse it.
#include "FormState.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/FileIdentity.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PageFolder.h"

namespace mosaiku::form {

void FormModel::State::ConvertClicked() {
  // The positions in effect are those at the press.
  const TableSettings pressed = settings;
  const std::optional<double> lightTolerance = ChosenLightPage();
  if (!loaded || workRunning) {
    return;  // one export at a time, and none while a picture loads
  }
  const std::filesystem::path page = rules::PagePathIn(view.PageFolder());
  RefusePageOverThePhoto(page);
  RunHeld(ExportOrder{picture, pressed, lightTolerance, page},
          rules::WritingProgressLabel(TextOf(page)),
          [this, page, pressed, lightTolerance](WorkOutcome& outcome) {
            if (outcome.status == WorkOutcome::Status::Done) {
              AskToBrowse(page, pressed, lightTolerance, std::get<PageFacts>(outcome.result));
            }
          });
}

void FormModel::State::RefusePageOverThePhoto(const std::filesystem::path& page) const {
  // A photo loaded from Photo.html in the page's folder (or a link to it
  // there) would be replaced by its own page.
  if (loadedSource.Pasted()) {
    return;  // a pasted picture is no file
  }
  const std::optional<FileIdentity> photo = IdentityOf(loadedSource.path);
  if (photo && photo == IdentityOf(page)) {
    throw Error(rules::PhotoOverItsPageMessage(TextOf(loadedSource.path), TextOf(page)));
  }
}

void FormModel::State::AskToBrowse(const std::filesystem::path& page, const TableSettings& written,
                                   std::optional<double> lightTolerance, const PageFacts& facts) {
  // The page may have gone to the documents folder: the question says where.
  // A reflexive Enter must not send a browser into minutes of drawing: after a
  // large page (as written) Enter answers No.
  const std::string largePageLine =
      lightTolerance ? rules::LightLargePageLine(facts)
                     : rules::LargePageLine(picture->Width(), picture->Height(), written);
  const std::string target = TextOf(page);
  view.AskYesNo(std::string(rules::kBrowseQuestionCaption),
                rules::BrowseQuestionText(target, largePageLine),
                facts.IsLarge() ? DefaultAnswer::No : DefaultAnswer::Yes,
                Later<bool>([this, target](bool yes) {
                  if (yes) {
                    OpenInShell(target);
                  }
                }));
}

}  // namespace mosaiku::form
