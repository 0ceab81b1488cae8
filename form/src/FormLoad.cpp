// The model's loads: a chosen file, a paste, and a load again with another
// transparency.
#include "FormState.h"
#include "mosaiku/rules/FileFilters.h"
#include "mosaiku/rules/PastedPicture.h"

namespace mosaiku::form {

void FormModel::State::LoadClicked() {
  if (workRunning) {
    return;  // the menu loads only when the button could
  }
  view.ChooseFileToOpen(OpenDialog{rules::PictureFileFilters(), fileName},
                        Later<std::optional<std::filesystem::path>>(
                            [this](std::optional<std::filesystem::path> chosen) {
                              if (chosen) {
                                LoadChosenFile(*chosen);
                              }
                            }));
}

void FormModel::State::LoadChosenFile(const std::filesystem::path& path) {
  if (workRunning) {
    return;  // the picture being written or loaded stays
  }
  // Chosen, it is the open dialog's next start, loaded or not.
  fileName = path;
  Load(PictureSource{path, nullptr, nullptr}, transparency);
}

void FormModel::State::Load(PictureSource source, TransparencyPolicy with,
                            std::function<void(bool shown)> then) {
  if (source.pastedBitmap) {
    // Drawn by the desktop: shown as it is, whatever the transparency.
    ShowLoadedPicture(source.pastedBitmap, source);
    if (then) {
      then(true);
    }
    return;
  }
  const std::string label = source.Pasted() ? std::string(rules::kLoadingPastedPicture)
                                            : rules::LoadingProgressLabel(TextOf(source.path));
  LoadOrder order{source, with, displayDepth};
  RunHeld(std::move(order), label, [this, source, then = std::move(then)](WorkOutcome& outcome) {
    const bool shown = outcome.status == WorkOutcome::Status::Done;
    // Only a whole new picture replaces the one shown.
    if (shown) {
      ShowLoadedPicture(std::get<std::shared_ptr<const Picture>>(outcome.result), source);
    }
    if (then) {
      then(shown);
    }
  });
}

void FormModel::State::ShowLoadedPicture(std::shared_ptr<const Picture> shown,
                                         PictureSource source) {
  // The light page being made reads the picture that goes now.
  ForgetLightPage();
  // Shown first: a picture the view cannot show leaves everything as it was.
  view.ShowPicture(shown);
  picture = std::move(shown);
  view.SetCaption(source.Pasted() ? std::string(rules::kPastedPictureCaption)
                                  : TextOf(source.path));
  loadedSource = std::move(source);
  loaded = true;
  // A report in the status line was about the picture before.
  if (reportTicksLeft > 0) {
    EndStatusReport();
  }
  ShowPageFacts();
}

void FormModel::State::PastePicture() {
  if (workRunning) {
    return;  // the picture being written or loaded stays
  }
  view.ReadClipboardPicture(
      Later<std::optional<ClipboardPicture>>([this](std::optional<ClipboardPicture> pasted) {
        if (workRunning) {
          return;
        }
        if (pasted && !pasted->file.empty()) {
          LoadChosenFile(pasted->file);  // a copied file, as if chosen
          return;
        }
        if (pasted && pasted->bitmap) {
          Load(PictureSource{{}, nullptr, pasted->bitmap}, transparency);
          return;
        }
        if (!pasted || pasted->bytes.empty()) {
          ShowStatusReport(std::string(rules::kNothingToPasteStatus));
          return;
        }
        Load(
            PictureSource{
                {}, std::make_shared<const std::string>(std::move(pasted->bytes)), nullptr},
            transparency);
      }));
}

void FormModel::State::ChooseTransparency(const TransparencyPolicy& chosen) {
  // Whatever the outcome (chosen, or stopped by other work or a failed or
  // cancelled load), the preview shows the transparency the picture has.
  const auto showChoice = [this] {
    if (previewOpen) {
      view.ShowTransparencyChoice(transparency);
    }
  };
  if (chosen == transparency || workRunning) {
    showChoice();
    return;
  }
  if (!loaded || loadedSource.pastedBitmap) {
    transparency = chosen;
    showChoice();
    return;
  }
  // Applied as the picture decodes: the picture is loaded again with it, and
  // stays as it was, the choice too, when that fails.
  Load(loadedSource, chosen, [this, chosen, showChoice](bool shown) {
    if (shown) {
      transparency = chosen;
    }
    showChoice();
  });
}

}  // namespace mosaiku::form
