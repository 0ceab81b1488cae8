#include "MergedBands.h"

#include <algorithm>

#include "mosaiku/core/HtmlTable.h"

namespace mosaiku {
namespace {

// Samples the picture's rows of cells a band at a time, as the page of today samples them.
class BandSampler {
 public:
  BandSampler(RowSource& rows, int cellSize, bool keepTransparent)
      : rows_(rows),
        keepTransparent_(keepTransparent),
        cellSize_(cellSize),
        half_(cellSize / 2),
        columns_(CellCount(rows.Width(), cellSize)),
        rowCount_(CellCount(rows.Height(), cellSize)) {}

  int Columns() const { return columns_; }
  int Rows() const { return rowCount_; }

  // The colours of rows [first, first + count), row by row.
  void Sample(int first, int count, std::vector<TColor>& cells) {
    cells.resize(static_cast<std::size_t>(count) * columns_);
    for (int row = 0; row < count; ++row) {
      SampleRow((first + row) * cellSize_ + half_,
                &cells[static_cast<std::size_t>(row) * columns_]);
    }
  }

 private:
  void SampleRow(int sampleY, TColor* out) {
    if (sampleY >= rows_.Height()) {
      std::fill_n(out, columns_, CLR_INVALID);
      return;
    }
    const PictureRow row = rows_.Row(sampleY);
    const Picture& picture = *row.picture;
    int column = 0;
    if (keepTransparent_ && picture.HasTransparencyMask()) {
      for (; column < columns_; ++column) {
        out[column] = picture.SampledColour(column * cellSize_ + half_, row.y);
      }
    } else if (picture.Format() == Picture::PixelFormat::Rgb24) {
      const int widthFromFirstCentre = picture.Width() - half_;
      const int inside = widthFromFirstCentre > 0
                             ? std::min(columns_, CellCount(widthFromFirstCentre, cellSize_))
                             : 0;
      const std::uint8_t* rgb = picture.Row(row.y) + 3 * static_cast<std::size_t>(half_);
      const std::size_t step = 3 * static_cast<std::size_t>(cellSize_);
      for (; column < inside; ++column, rgb += step) {
        out[column] = MakeColor(rgb[0], rgb[1], rgb[2]);
      }
    }
    for (; column < columns_; ++column) {
      out[column] = picture.Pixel(column * cellSize_ + half_, row.y);
    }
  }

  RowSource& rows_;
  const bool keepTransparent_;
  const int cellSize_;
  const int half_;
  const int columns_;
  const int rowCount_;
};

}  // namespace

// Merging across a cellspacing gap would paint the gap. Where the padding is
// wider than half the cell size, a row's or a column's size comes from its
// own cells' padding, which a merged cell spreads differently over the rows
// and columns it spans (Chromium and Firefox then draw the page otherwise):
// such pages keep every cell.
MergeRules RulesFor(const LightSettings& settings) {
  const TableSettings& table = settings.table;
  const bool merge = table.Spacing == 0 && 2 * table.Padding <= table.CellSize;
  return {.tolerance = settings.Tolerance, .acrossColumns = merge, .acrossRows = merge};
}

void ForEachMergedBand(RowSource& rows, const LightSettings& settings, const MergedBandVisit& visit,
                       int threads) {
  // Mail clients draw cells without a colour poorly: the mail page keeps the
  // colours the transparent pixels were laid over.
  const bool keepTransparent = settings.Markup != PageMarkup::Mail;
  BandSampler sampler(rows, settings.table.CellSize, keepTransparent);
  MergeBands(
      sampler.Columns(), sampler.Rows(), kBandRows, RulesFor(settings), threads,
      [&](int first, int count, std::vector<TColor>& cells) {
        sampler.Sample(first, count, cells);
      },
      visit);
}

void ColourBand(const std::vector<MergedCell>& cells, int columns, int rowCount,
                std::vector<TColor>& colours) {
  colours.resize(static_cast<std::size_t>(columns) * rowCount);
  for (const MergedCell& cell : cells) {
    for (int row = cell.row; row < cell.row + cell.rows; ++row) {
      std::fill_n(&colours[static_cast<std::size_t>(row) * columns + cell.column], cell.columns,
                  cell.colour);
    }
  }
}

}  // namespace mosaiku
