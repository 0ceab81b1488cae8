/*
 * Prepares a page for the clipboard: its markup cut down to the table, the merged cells, and the
 * scale and size of a picture of it. MakePageToCopy first checks an estimate against the memory
 * budget, then writes the page into a string and measures what was written. Only when the pasted
 * size passes the caller's limit does it search larger cell sizes for one to offer instead. The
 * remaining functions turn the resulting facts into the question and the status line shown to the
 * user.
 */
#include "mosaiku/rules/PageToCopy.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::rules {
namespace {

// What a copy holds at once, roughly: every cell's colour, the page's markup
// (a mail cell takes about 50 bytes) and the picture, four bytes a pixel.
std::uint64_t MemoryNeeded(std::uint64_t cells, std::int64_t pixels) {
  // The picture's share is four bytes a pixel: 1,000,000 pixels add 4,000,000 bytes to what the
  // cells need.
  return cells * (sizeof(TColor) + 64) + static_cast<std::uint64_t>(pixels) * 4;
}

PageView ViewOfAtMost(const PageGeometry& geometry, std::int64_t largestPicture) {
  const double pixels = double(geometry.pageWidth) * double(geometry.pageHeight);
  // The limit is on area, so each side shrinks by the square root of the ratio. A page of 4000 x
  // 2000 pixels with a limit of 2,000,000 has a ratio of 0.25 and a scale of 0.5, giving 2000 x
  // 1000. A smaller page keeps scale 1.
  const double scale =
      pixels > double(largestPicture) ? std::sqrt(double(largestPicture) / pixels) : 1.0;
  const auto scaled = [scale](std::int64_t length) {
    // Rounded down so that fractions don't push the area over the limit; a side that would vanish
    // on a very narrow page stays one pixel long.
    return static_cast<int>(std::max<std::int64_t>(1, std::llround(std::floor(length * scale))));
  };
  return {
      .scale = scale, .width = scaled(geometry.pageWidth), .height = scaled(geometry.pageHeight)};
}

// A document takes the table alone: the page's head holds a title that a
// composer would show as text. Cut in place: the page may be hundreds of MB.
void KeepTableOnly(std::string& page) {
  const std::string_view body = PageBody(page);
  // Taken as an offset before the string changes, since the view points into it.
  const std::size_t start = static_cast<std::size_t>(body.data() - page.data());
  // The tail goes first, so the erase moves only the table's bytes. With a table of 50 bytes at
  // offset 10 of 100, the string becomes 60 long, then 50.
  page.resize(start + body.size());
  page.erase(0, start);
}

// The smallest cell size above the copy's whose copy fits a message pasted,
// or else the smallest whose copy is at most `largestPasted`; each page tried
// is merged and counted, never kept.
std::optional<CopyOffer> OfferFor(const Picture& picture, LightSettings mailPage, int cores,
                                  const RowProgress& merged, std::uint64_t largestPasted) {
  std::optional<CopyOffer> offer;
  // Sizes are tried upwards, so the first that fits is the smallest. When the copy already has the
  // largest cell size, nothing is tried and no offer is made.
  for (int cellSize = mailPage.table.CellSize + 1; cellSize <= kLargestCellSize; ++cellSize) {
    mailPage.table.CellSize = cellSize;
    WholePictureRows rows(picture);
    DiscardingSink nothing;
    const PageFacts page = FactsOfLightPage(picture.Width(), picture.Height(), mailPage.table,
                                            WriteLightPage(
                                                rows, mailPage, nothing,
                                                [&](int, int rowCount) {
                                                  if (merged) {
                                                    // Reports every row as the last one, so progress
                                                    // stays at its end during the tries instead of
                                                    // starting again for each size.
                                                    merged(rowCount, rowCount);
                                                  }
                                                },
                                                cores));
    const std::uint64_t pasted = PastedBytes(page);
    if (pasted <= kMailMessageBytes) {
      return CopyOffer{cellSize, page, true};
    }
    // Only the first size within the limit is remembered; the search goes on, as a larger size may
    // still fit a message and then takes precedence.
    if (!offer && pasted <= largestPasted) {
      offer = CopyOffer{cellSize, page, false};
    }
  }
  return offer;
}

}  // namespace

std::uint64_t PastedBytes(const PageFacts& copied) {
  // The quoted-printable size counts where it is known, the plain byte count otherwise.
  return kPasted.Of(copied.quotedPrintableBytes.value_or(copied.bytes));
}

std::string LargeCopyQuestionText(const PageFacts& copied, const CopyOffer& offer) {
  const std::string size = std::to_string(offer.cellSize);
  return "The page to copy is " + ReadableSize(copied.bytes) + " of HTML, up to " +
         ReadableSize(PastedBytes(copied)) +
         " pasted into a composer: more than a mail composer takes (Thunderbird needed 11 GB "
         "and minutes for a table of 58 MB).\nCell size " +
         size + " gives " + GroupedDigits(offer.page.cells) + " cells, up to " +
         ReadableSize(PastedBytes(offer.page)) + " pasted" +
         (offer.fitsMessage ? ", which a message carries whole (Gmail clips one at about 102 kB)"
                            : ", which a composer takes, though Gmail clips a message at about "
                              "102 kB") +
         ".\nCopy the page at cell size " + size + " instead?";
}

PageToCopy MakePageToCopy(const Picture& picture, LightSettings mailPage, int cores,
                          const RowProgress& merged, std::int64_t largestPicture,
                          std::size_t memoryBudget, std::uint64_t largestPasted) {
  // Set before anything is written or counted, so the page and the sizes tried for an offer use
  // the same markup.
  mailPage.Markup = PageMarkup::Mail;
  CopiedPageFacts facts;
  const PageFacts today = FactsOfPage(picture.Width(), picture.Height(), mailPage.table);
  const PageGeometry todays = GeometryOf(today.columns, today.rows, mailPage.table);
  facts.pageWidth = todays.pageWidth;
  facts.pageHeight = todays.pageHeight;
  facts.largestPicture = largestPicture;
  // The picture is later scaled down to the limit, so the estimate counts no more pixels than
  // that.
  const std::int64_t pixels = std::min(todays.pageWidth * todays.pageHeight, largestPicture);
  // Checked on the count before cells are merged, while the page string is still empty, so a
  // refusal comes before the large allocations.
  if (MemoryNeeded(today.cells, pixels) > memoryBudget) {
    throw Error("Not enough memory to copy a page of " + GroupedDigits(today.cells) + " cells");
  }
  std::string page;
  StringSink sink(page);
  LightPageCells cells(picture, mailPage, sink, merged, cores);
  facts.page = FactsOfLightPage(picture.Width(), picture.Height(), mailPage.table, cells.Count());
  KeepTableOnly(page);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), mailPage.table);
  const PageView view = ViewOfAtMost(geometry, largestPicture);
  facts.pictureWidth = view.width;
  facts.pictureHeight = view.height;
  std::optional<CopyOffer> offer;
  // A page exactly at the limit gets no offer. The search merges the picture again for each size
  // tried, so it is skipped for smaller pages.
  if (PastedBytes(facts.page) > largestPasted) {
    offer = OfferFor(picture, mailPage, cores, merged, largestPasted);
  }
  return {std::move(page), std::move(cells), geometry, view, facts, std::move(offer)};
}

std::string CopiedPageStatusLine(int pictureWidth, int pictureHeight, const CopiedPageFacts& copied,
                                 bool lightPage) {
  std::string largePage = CopiedLargePageLine(pictureWidth, pictureHeight, copied.page, lightPage);
  // One line: the large page's words follow the copy's.
  std::string status = CopiedPageText(copied);
  if (!largePage.empty()) {
    // No space is added after the full stop below, so any gap there comes from the start of the
    // large page's own text.
    std::replace(largePage.begin(), largePage.end(), '\n', ' ');
    status += "." + largePage;
  }
  return status;
}

}  // namespace mosaiku::rules
