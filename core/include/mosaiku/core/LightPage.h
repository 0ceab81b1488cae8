#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"

namespace mosaiku {

// The largest tolerance offered: CIEDE2000 10 is a plainly visible difference.
inline constexpr double kLargestTolerance = 10.0;

// The markup the merged cells are written in.
enum class PageMarkup {
  // The light page: a table per band of rows, the cell size in a style sheet;
  // what browsers draw fastest.
  Light,
  // The mail page: one table, every cell sized and coloured by its own
  // attributes, every element closed, lines of at most 998 bytes; what mail
  // clients and composers keep, which drop style sheets and classes.
  Mail,
};

// The light page: the same cells as the page of today in far less markup.
// Rows of cells go out in bands, each band a table of its own stacked without
// a seam on the one before; the cell size is given once in a style sheet;
// the end tags the HTML parser adds by itself are left out. Without
// cellspacing, neighbouring cells whose colours lie within `Tolerance`
// (CIEDE2000) of their mean merge into one cell (colspan, rowspan) drawn in
// that mean; at tolerance 0 only equal colours merge, and Chromium and Firefox
// draw every pixel as they draw the page of today.
struct LightSettings {
  TableSettings table;
  double Tolerance = 0;  // 0 to kLargestTolerance
  PageMarkup Markup = PageMarkup::Light;

  bool operator==(const LightSettings&) const = default;
};

// What was written: the <td> elements of the page, and its bytes.
struct LightPageCount {
  std::uint64_t cells = 0;
  std::uint64_t bytes = 0;
  // The mail page only: its bytes as a mail program sends them (quoted-printable).
  std::optional<std::uint64_t> quotedPrintableBytes;
};

// Writes the light page a band of rows at a time: memory holds a few bands of
// cells, and only the sampled rows are asked for, in order. With `threads`
// above 1 the bands are merged on that many threads while the page is
// written in order on the caller's: the same page, byte for byte.
LightPageCount WriteLightPage(RowSource& rows, const LightSettings& settings, ByteSink& sink,
                              const RowProgress& progress = {}, int threads = 1);

// The colour drawn over every cell of a band of the light page: `rowCount`
// rows of cells from row `firstRow`, row by row.
using LightBandColours =
    std::function<void(int firstRow, int rowCount, std::span<const TColor> colours)>;
// The same, showing each band's colours to `bandColours` as the band is
// written: what the PNG of the page is drawn from without holding the picture.
LightPageCount WriteLightPage(RowSource& rows, const LightSettings& settings, ByteSink& sink,
                              const RowProgress& progress, const LightBandColours& bandColours,
                              int threads = 1);
LightPageCount WriteLightPage(const Picture& picture, const LightSettings& settings, ByteSink& sink,
                              const RowProgress& progress = {});
// The page to a file, replaced as SaveHtmlTable replaces it.
LightPageCount SaveLightPage(RowSource& rows, const LightSettings& settings,
                             const std::filesystem::path& path, const RowProgress& progress = {});
LightPageCount SaveLightPage(const Picture& picture, const LightSettings& settings,
                             const std::filesystem::path& path, const RowProgress& progress = {});

// What the mail page or the page of today holds between its head and its
// end: its table, for a document that takes the page in (the
// head's title would show there).
std::string_view PageBody(std::string_view page);

// Throws Error unless the table settings are valid and the tolerance is in range.
void ValidateSettings(const LightSettings& settings);

// The light page of a whole picture, made once: the colour drawn over every
// cell (its merged cell's colour), and what the page holds. Its bands are
// merged on `threads` threads, as WriteLightPage merges them.
class LightPageCells final : public PageCells {
 public:
  LightPageCells(const Picture& picture, const LightSettings& settings,
                 const RowProgress& progress = {}, int threads = 1);
  // The same, writing the page to `sink` on the way: a page and its drawing
  // from one merging.
  LightPageCells(const Picture& picture, const LightSettings& settings, ByteSink& sink,
                 const RowProgress& progress = {}, int threads = 1);
  // Cells made elsewhere (by the web page's worker), as they were made:
  // `colours` holds columns x rows colours, row by row.
  LightPageCells(const LightPageCount& count, int columns, int rows, std::vector<TColor> colours);
  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  TColor Colour(int column, int row) const override;
  const LightPageCount& Count() const { return count_; }
  std::span<const TColor> Colours() const { return colours_; }

 private:
  LightPageCount count_;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<TColor> colours_;
};

}  // namespace mosaiku
