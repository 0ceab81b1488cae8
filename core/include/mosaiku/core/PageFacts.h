#pragma once

#include <cstdint>
#include <optional>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku {

// The largest cell size the window's track bar and the converter offer.
inline constexpr int kLargestCellSize = 50;

// Above this many cells a page is "large": Chromium and Firefox need more than
// about ten seconds to draw it, and minutes at a million (bench/browser-times.sh).
inline constexpr std::uint64_t kLargePageCells = 100'000;

// A mail client rewrites the mail page before it sends it. Thunderbird 153
// sends it 7bit, re-indented with every attribute quoted, beside a text part,
// and a pasted table with a <br> in every cell: measured (scripts/check-mail.sh),
// 1.18 to 1.21 times the page's quoted-printable size composed from the file
// for pages of 70 to 180 kB, about 1.5 kB of headers on top (a 10 kB page:
// 1.35 times), and 1.43 to 1.53 times pasted. The sizes a limit counts keep
// a margin over those: a quarter, and three fifths pasted.
struct MailClientMargin {
  std::uint64_t times;
  std::uint64_t per;
  std::uint64_t Of(std::uint64_t bytes) const { return (bytes * times + per - 1) / per; }
};
inline constexpr MailClientMargin kComposedFromFile{5, 4};
inline constexpr MailClientMargin kPasted{8, 5};

// What a page will be, known before it is written.
struct PageFacts {
  int columns = 0;
  int rows = 0;
  std::uint64_t cells = 0;  // the page's <td> elements
  std::uint64_t bytes = 0;  // exactly what the writer writes
  // The mail page only: its bytes as mail sends them (quoted-printable).
  std::optional<std::uint64_t> quotedPrintableBytes;

  bool IsLarge() const { return cells > kLargePageCells; }
  // What a limit on the page's size counts: a mail page's size in the mail,
  // a mail client's rewriting of the page composed from its file kept.
  std::uint64_t LimitedBytes() const {
    return quotedPrintableBytes ? kComposedFromFile.Of(*quotedPrintableBytes) : bytes;
  }
};

// The page of a picture of this size at these settings.
PageFacts FactsOfPage(int pictureWidth, int pictureHeight, const TableSettings& settings);

// The light page of this picture at these settings. Its cells depend on the
// colours, so the page is made (and thrown away) to count them.
PageFacts FactsOfLightPage(const Picture& picture, const LightSettings& settings);
// The light page written for a picture of this size, as its writer counted it.
PageFacts FactsOfLightPage(int pictureWidth, int pictureHeight, const TableSettings& settings,
                           const LightPageCount& written);

// The smallest cell size whose page is not large, or nothing when even the
// largest cell size gives more than kLargePageCells cells.
std::optional<int> CellSizeForBrowsers(int pictureWidth, int pictureHeight);

// The smallest cell size that gives at most `columns` columns, or nothing when
// even the largest cell size gives more.
std::optional<int> CellSizeForColumns(int pictureWidth, int columns);

}  // namespace mosaiku
