#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"

namespace mosaiku {

struct TableSettings {
  int CellSize = 1;  // edge of a cell in pixels, 1 to 50 in the window
  int Spacing = 0;   // the table's cellspacing
  int Padding = 0;   // the table's cellpadding

  bool operator==(const TableSettings&) const = default;
};

// Called after every table row with the rows written so far and the row count.
using RowProgress = std::function<void(int rowsWritten, int rowCount)>;

// Rows (or columns) of cells covering a side of `length` pixels. Mirrors the
// page's own rule: (length - 1) / cellSize truncated toward zero, none when that
// is negative, otherwise one more.
int CellCount(int length, int cellSize);

// The table's drawn width, the width attribute of the table line: every cell
// C + 2P wide, with S between the cells and at both edges.
std::int64_t TableWidth(int columns, const TableSettings& settings);

// The picture rows a page samples: the centre row of every row of cells.
RowSelection RowsSampledBy(const TableSettings& settings);

// Writes the page: the picture cut into CellSize squares, each a table cell
// coloured by the pixel at the square's centre (white when the centre falls
// outside the picture); in a picture that keeps its transparency, a cell whose
// centre pixel is fully transparent has no colour at all. The table line carries the table's drawn
// width, so a browser window narrower than the table scrolls instead of squeezing it. Lines end in
// CR LF; the text is ASCII. The page is streamed in large blocks, never held whole in memory.
void WriteHtmlTable(const Picture& picture, const TableSettings& settings, ByteSink& sink,
                    const RowProgress& progress = {});
// The same page from rows that arrive top to bottom; only the sampled rows are asked for.
void WriteHtmlTable(RowSource& rows, const TableSettings& settings, ByteSink& sink,
                    const RowProgress& progress = {});
void WriteHtmlTable(const Picture& picture, const TableSettings& settings, std::ostream& stream);

// The exact size in bytes of the page written for a picture of this size, known
// before the first byte is written; a picture that keeps transparent cells
// uncoloured gives a page of at most this size.
std::uint64_t PageSize(int pictureWidth, int pictureHeight, const TableSettings& settings);

// Writes the page to a file, replaced as an OutputFile replaces it: whole, once
// the page is complete, wherever truncation would not do otherwise.
void SaveHtmlTable(const Picture& picture, const TableSettings& settings,
                   const std::filesystem::path& path, const RowProgress& progress = {});
void SaveHtmlTable(RowSource& rows, const TableSettings& settings,
                   const std::filesystem::path& path, const RowProgress& progress = {});

// Throws Error unless the cell size is at least 1 and spacing and padding are not negative.
void ValidateSettings(const TableSettings& settings);

}  // namespace mosaiku
