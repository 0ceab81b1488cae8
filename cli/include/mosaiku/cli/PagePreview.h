#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/PagePng.h"

namespace mosaiku::cli {

// The view a --preview PNG shows: the whole page at 1:1, or scaled to `width`
// pixels wide with its proportions kept (the last row may show a little of
// the white below the page).
PageView PreviewView(const PageGeometry& geometry, std::optional<int> width);

// Refuses, before anything is written, a PNG whose pixels would take more than
// `memoryBudget` bytes to hold (what a viewer needs to show it) or whose side
// passes the format's limit: "Not enough memory for a preview of <W> x <H> pixels".
void CheckPreviewFits(const PageGeometry& geometry, std::optional<int> width,
                      std::size_t memoryBudget);

// The colours of a row of cells sampled from picture row `row` at every cell's centre.
void SampleCellRow(const PictureRow& row, int cellSize, std::span<TColor> colours);

// Hands the page writer its rows and keeps the cells each sampled row gives,
// so that the PNG is drawn in the same pass as the page.
class CellRowTee final : public RowSource {
 public:
  CellRowTee(RowSource& rows, int cellSize);
  int Width() const override { return rows_.Width(); }
  int Height() const override { return rows_.Height(); }
  PictureRow Row(int y) override;
  void Expect(RowSelection wanted) override { rows_.Expect(wanted); }
  void Finish() override { rows_.Finish(); }

  // The cells of table row `row`, once the page has written it: white where
  // its centre lies below the picture (the page asked for no row then).
  std::span<const TColor> CellsOfRow(int row);

 private:
  RowSource& rows_;
  const int cellSize_;
  std::vector<TColor> colours_;
  int sampledRow_ = -1;
};

// The PNG alone: every sampled row read from `rows` and drawn, then the rest
// of `rows` checked. `progress` is told of every row of cells.
void WritePreview(RowSource& rows, int cellSize, PagePngWriter& png, const RowProgress& progress);

}  // namespace mosaiku::cli
