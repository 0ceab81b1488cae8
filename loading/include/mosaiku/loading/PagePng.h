#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/PageDrawing.h"

namespace mosaiku {

// The PNG format's limit on either side of a picture.
inline constexpr std::int64_t kLargestPngSide = 0x7FFFFFFF;

// A view of a page written as an 8-bit RGB PNG while the page's cells arrive,
// one row of cells at a time from the top: each arrival draws and writes the
// PNG rows above the next row of cells, a band at a time, so memory holds one
// row of cells and one band whatever the size of the page. Errors are thrown
// (the sink's own, or "PNG error: <libpng's message>").
class PagePngWriter {
 public:
  PagePngWriter(const PageGeometry& geometry, const PageView& view, ByteSink& sink);
  ~PagePngWriter();
  PagePngWriter(const PagePngWriter&) = delete;
  PagePngWriter& operator=(const PagePngWriter&) = delete;

  // The colours of the next row of cells, Columns() of them; CLR_INVALID is white.
  void AddCellRow(std::span<const TColor> colours);
  // Writes the rows below the last row of cells and ends the PNG.
  void Finish();

 private:
  struct Png;
  class CurrentRowCells;

  void WriteRowsAbove(std::int64_t pageY);

  const PageGeometry geometry_;
  const PageView view_;
  std::unique_ptr<Png> png_;
  std::unique_ptr<CurrentRowCells> cells_;
  int nextRow_ = 0;      // of the PNG
  int nextCellRow_ = 0;  // of the page
  // A band as drawn, as RGB bytes, and libpng's pointers to its rows; kept
  // from band to band.
  std::vector<std::uint32_t> drawn_;
  std::vector<std::uint8_t> rgb_;
  std::vector<unsigned char*> rowPointers_;
};

}  // namespace mosaiku
