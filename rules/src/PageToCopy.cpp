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
  return cells * (sizeof(TColor) + 64) + static_cast<std::uint64_t>(pixels) * 4;
}

PageView ViewOfAtMost(const PageGeometry& geometry, std::int64_t largestPicture) {
  const double pixels = double(geometry.pageWidth) * double(geometry.pageHeight);
  const double scale =
      pixels > double(largestPicture) ? std::sqrt(double(largestPicture) / pixels) : 1.0;
  const auto scaled = [scale](std::int64_t length) {
    return static_cast<int>(std::max<std::int64_t>(1, std::llround(std::floor(length * scale))));
  };
  return {
      .scale = scale, .width = scaled(geometry.pageWidth), .height = scaled(geometry.pageHeight)};
}

// A document takes the table alone: the page's head holds a title that a
// composer would show as text. Cut in place: the page may be hundreds of MB.
void KeepTableOnly(std::string& page) {
  const std::string_view body = PageBody(page);
  const std::size_t start = static_cast<std::size_t>(body.data() - page.data());
  page.resize(start + body.size());
  page.erase(0, start);
}

}  // namespace

PageToCopy MakePageToCopy(const Picture& picture, LightSettings mailPage, int cores,
                          const RowProgress& merged, std::int64_t largestPicture,
                          std::size_t memoryBudget) {
  mailPage.Markup = PageMarkup::Mail;
  CopiedPageFacts facts;
  const PageFacts today = FactsOfPage(picture.Width(), picture.Height(), mailPage.table);
  const PageGeometry todays = GeometryOf(today.columns, today.rows, mailPage.table);
  facts.pageWidth = todays.pageWidth;
  facts.pageHeight = todays.pageHeight;
  facts.largestPicture = largestPicture;
  const std::int64_t pixels = std::min(todays.pageWidth * todays.pageHeight, largestPicture);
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
  return {std::move(page), std::move(cells), geometry, view, facts};
}

std::string CopiedPageStatusLine(int pictureWidth, int pictureHeight, const CopiedPageFacts& copied,
                                 bool lightPage) {
  std::string largePage = CopiedLargePageLine(pictureWidth, pictureHeight, copied.page, lightPage);
  // One line: the large page's words follow the copy's.
  std::string status = CopiedPageText(copied);
  if (!largePage.empty()) {
    std::replace(largePage.begin(), largePage.end(), '\n', ' ');
    status += "." + largePage;
  }
  return status;
}

}  // namespace mosaiku::rules
