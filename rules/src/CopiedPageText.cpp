/*
 * Words the status text of a copied page: its cell count and HTML size, its size in mail where
 * that is known, and its picture's size. The picture's part comes last and names the pixel limit
 * just when the picture was scaled down.
 */
#include "mosaiku/rules/CopiedPageText.h"

#include "mosaiku/core/NumberText.h"

namespace mosaiku::rules {
namespace {

std::string Number(std::uint64_t number) {
  return GroupedDigits(number);
}

std::string Size(std::int64_t width, std::int64_t height) {
  return Number(static_cast<std::uint64_t>(width)) + " x " +
         Number(static_cast<std::uint64_t>(height));
}

}  // namespace

std::string CopiedPageText(const CopiedPageFacts& copied) {
  const PageFacts& page = copied.page;
  std::string text = "Page copied: " + Number(page.cells) +
                     (page.cells == 1 ? " cell, " : " cells, ") + ReadableSize(page.bytes) +
                     " of HTML";
  // Without a quoted-printable count the sentence goes straight on to the picture, so the optional
  // is read in this branch alone.
  if (page.quotedPrintableBytes) {
    // A composer rewrites what it pastes before it sends it (PageFacts.h).
    text += " (" + ReadableSize(*page.quotedPrintableBytes) + " in mail, up to " +
            ReadableSize(kPasted.Of(*page.quotedPrintableBytes)) + " pasted into a composer)";
  }
  const std::string picture = Size(copied.pictureWidth, copied.pictureHeight);
  if (!copied.Scaled()) {
    return text + ", and its picture, " + picture;
  }
  return text + ", and its picture scaled down to " + picture + " (a clipboard takes at most " +
         Number(static_cast<std::uint64_t>(copied.largestPicture)) + " pixels)";
}

}  // namespace mosaiku::rules
