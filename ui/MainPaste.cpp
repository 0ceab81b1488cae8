// The main window's side of the paste: the picture on the clipboard loaded as
// a chosen file loads, and the picture box's menu that offers it.
#include "ErrorBox.h"
#include "Main.h"
#include "Utf8Text.h"
#include "mosaiku/rules/PastedPicture.h"
#include "mosaiku/rules/PictureBoxMenu.h"

namespace mosaiku::ui {

void TMainFrm::ConnectPaste() {
  PastePictureAction = new QAction(FromUtf8(rules::kPastePictureEntry), this);
  PastePictureAction->setShortcut(QKeySequence::Paste);
  PastePictureAction->setShortcutContext(Qt::WindowShortcut);
  addAction(PastePictureAction);  // Ctrl+V anywhere in the window
  connect(PastePictureAction, &QAction::triggered, this,
          [this] { RunGuarded(platform_, this, [this] { PastePicture(); }); });
}

void TMainFrm::FillImage1Menu() {
  for (const rules::PictureBoxEntry entry : rules::kPictureBoxMenu) {
    switch (entry) {
      case rules::PictureBoxEntry::PagePreview:
        Image1Menu->addAction(PagePreviewAction);
        break;
      case rules::PictureBoxEntry::LoadPicture:
        Image1Menu->addAction(LoadPictureAction);
        break;
      case rules::PictureBoxEntry::CopyPage:
        Image1Menu->addAction(CopyPageAction);
        break;
      case rules::PictureBoxEntry::PastePicture:
        Image1Menu->addAction(PastePictureAction);
        break;
    }
  }
}

void TMainFrm::PastePicture() {
  if (WorkRunning()) {
    return;  // the picture being written or loaded stays
  }
  std::optional<ClipboardPicture> pasted = platform_.ReadClipboardPicture();
  if (!pasted) {
    ShowStatusReport(FromUtf8(rules::kNothingToPasteStatus));
    return;
  }
  if (!pasted->file.isEmpty()) {
    LoadChosenFile(pasted->file);
    return;
  }
  LoadWith({QString(), std::make_shared<const QByteArray>(std::move(pasted->bytes))},
           transparency_);
}

}  // namespace mosaiku::ui
