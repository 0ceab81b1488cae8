/*
 * Gives each picture box menu entry its caption.
 */
#include "mosaiku/rules/PictureBoxMenu.h"

#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::rules {

std::string_view PictureBoxEntryText(PictureBoxEntry entry) {
  switch (entry) {
    case PictureBoxEntry::PagePreview:
      return kPagePreviewEntry;
    case PictureBoxEntry::LoadPicture:
      return kLoadButtonCaption;
    case PictureBoxEntry::CopyPage:
      return kCopyPageEntry;
    case PictureBoxEntry::PastePicture:
      return kPastePictureEntry;
  }
  // Reached only by a value outside the cases above, which gets an empty text instead of a
  // caption.
  return {};
}

}  // namespace mosaiku::rules
