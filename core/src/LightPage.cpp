#include "mosaiku/core/LightPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "BandMerging.h"
#include "CellMerging.h"
#include "HexDigits.h"
#include "PageBuffer.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku {
namespace {

// Rows of cells per table. Browsers lay a table out as a whole, so many small
// tables go faster than one large one; a band is also what the merging sees at once.
constexpr int kBandRows = 16;

// HTML caps <colgroup span> at 1000.
constexpr int kWidestColumnGroup = 1000;

constexpr std::string_view kPageStart = "<html><header><title>Quenby</title><style>";
constexpr std::string_view kPageEnd = "</body></html>";
constexpr std::string_view kTableEnd = "</table>";

// Each table's cellspacing puts the spacing above its first row and below its
// last; a band pulled up by the spacing leaves exactly one spacing between
// bands, as between the rows of one table.
std::string StyleSheet(const TableSettings& settings) {
  const std::string cell = std::to_string(settings.CellSize) + "px";
  std::string style = "td{width:" + cell + "}tr{height:" + cell + "}";
  if (settings.Spacing > 0) {
    style += "table+table{margin-top:-" + std::to_string(settings.Spacing) + "px}";
  }
  return style;
}

// Column widths given by the columns themselves, so that a column covered
// only by merged cells in some band still gets its width.
std::string TableLine(int columns, const LightSettings& settings, bool cellsMerge) {
  const TableSettings& table = settings.table;
  std::string line = "<table width=" + std::to_string(TableWidth(columns, table)) +
                     " cellpadding=" + std::to_string(table.Padding) +
                     " cellspacing=" + std::to_string(table.Spacing) + " border=\"0\" >";
  if (cellsMerge) {
    for (int first = 0; first < columns; first += kWidestColumnGroup) {
      line += "<colgroup span=" + std::to_string(std::min(kWidestColumnGroup, columns - first)) +
              " width=" + std::to_string(table.CellSize) + ">";
    }
  }
  return line;
}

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

// Samples the picture's rows of cells a band at a time, as the page of today samples them.
class BandSampler {
 public:
  BandSampler(RowSource& rows, int cellSize)
      : rows_(rows),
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
    if (picture.Format() == Picture::PixelFormat::Rgb24) {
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
  const int cellSize_;
  const int half_;
  const int columns_;
  const int rowCount_;
};

// Writes a band's table: one line per row of cells, each <td> with its span
// and its colour, "bgcolor=RRGGBB" (HTML's legacy colour rule reads six hex
// digits without the '#').
class BandWriter {
 public:
  BandWriter(PageBuffer& buffer, std::string tableLine)
      : buffer_(buffer), tableLine_(std::move(tableLine)) {}

  std::uint64_t Write(int rowCount, const std::vector<MergedCell>& cells) {
    buffer_.AppendLine(tableLine_);
    std::size_t next = 0;
    for (int row = 0; row < rowCount; ++row) {
      Append("<tr>");
      for (; next < cells.size() && cells[next].row == row; ++next) {
        WriteCell(cells[next]);
      }
      Append("\r\n");
    }
    buffer_.AppendLine(kTableEnd);
    return cells.size();
  }

 private:
  // Room for the longest cell, "<td colspan=1000 rowspan=16 bgcolor=FFFFFF>".
  static constexpr std::size_t kCellRoom = 64;

  void Append(std::string_view text) {
    std::memcpy(buffer_.Reserve(text.size()), text.data(), text.size());
    buffer_.Commit(text.size());
  }

  void WriteCell(const MergedCell& cell) {
    char* const start = buffer_.Reserve(kCellRoom);
    char* out = start;
    out = Put(out, "<td");
    if (cell.columns > 1) {
      out = PutNumber(Put(out, " colspan="), cell.columns);
    }
    if (cell.rows > 1) {
      out = PutNumber(Put(out, " rowspan="), cell.rows);
    }
    out = Put(out, " bgcolor=");
    for (const std::uint8_t channel :
         {RedOf(cell.colour), GreenOf(cell.colour), BlueOf(cell.colour)}) {
      std::memcpy(out, kHexDigits[channel].data(), 2);
      out += 2;
    }
    *out++ = '>';
    buffer_.Commit(static_cast<std::size_t>(out - start));
  }

  static char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }

  static char* PutNumber(char* out, int number) {
    char digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (count > 0) {
      *out++ = digits[--count];
    }
    return out;
  }

  PageBuffer& buffer_;
  const std::string tableLine_;
};

// Counts the bytes on their way to the sink.
class CountingSink final : public ByteSink {
 public:
  explicit CountingSink(ByteSink& sink) : sink_(sink) {}
  void Write(std::string_view bytes) override {
    sink_.Write(bytes);
    count_ += bytes.size();
  }
  std::uint64_t Count() const { return count_; }

 private:
  ByteSink& sink_;
  std::uint64_t count_ = 0;
};

// Each cell of a band in the colour of the merged cell over it, row by row.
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

// Writes the page and shows each band's colours to `bandColours` on the way.
LightPageCount WriteBands(RowSource& rows, const LightSettings& settings, ByteSink& sink,
                          const RowProgress& progress, const LightBandColours& bandColours,
                          int threads) {
  ValidateSettings(settings);
  CountingSink counted(sink);
  LightPageCount count;
  {
    PageBuffer buffer(counted);
    const int columns = CellCount(rows.Width(), settings.table.CellSize);
    const int rowCount = CellCount(rows.Height(), settings.table.CellSize);
    buffer.AppendLine(std::string(kPageStart) + StyleSheet(settings.table) +
                      "</style></header><body>");
    BandWriter band(buffer, TableLine(columns, settings, RulesFor(settings).acrossColumns));
    BandSampler sampler(rows, settings.table.CellSize);
    std::vector<TColor> colours;
    MergeBands(
        columns, rowCount, kBandRows, RulesFor(settings), threads,
        [&](int first, int bandRows, std::vector<TColor>& cells) {
          sampler.Sample(first, bandRows, cells);
        },
        [&](int first, int bandRows, const std::vector<MergedCell>& cells) {
          count.cells += band.Write(bandRows, cells);
          if (bandColours) {
            ColourBand(cells, columns, bandRows, colours);
            bandColours(first, bandRows, colours);
          }
          if (progress) {
            progress(first + bandRows, rowCount);
          }
        });
    rows.Finish();
    buffer.AppendLine(kPageEnd);
    buffer.Flush();
  }
  count.bytes = counted.Count();
  return count;
}

}  // namespace

void ValidateSettings(const LightSettings& settings) {
  ValidateSettings(settings.table);
  if (!(settings.Tolerance >= 0 && settings.Tolerance <= kLargestTolerance)) {
    throw Error("Invalid tolerance: " + std::to_string(settings.Tolerance));
  }
}

LightPageCount WriteLightPage(RowSource& rows, const LightSettings& settings, ByteSink& sink,
                              const RowProgress& progress, int threads) {
  return WriteBands(rows, settings, sink, progress, {}, threads);
}

LightPageCount WriteLightPage(RowSource& rows, const LightSettings& settings, ByteSink& sink,
                              const RowProgress& progress, const LightBandColours& bandColours,
                              int threads) {
  return WriteBands(rows, settings, sink, progress, bandColours, threads);
}

LightPageCount WriteLightPage(const Picture& picture, const LightSettings& settings, ByteSink& sink,
                              const RowProgress& progress) {
  WholePictureRows rows(picture);
  return WriteLightPage(rows, settings, sink, progress);
}

LightPageCount SaveLightPage(RowSource& rows, const LightSettings& settings,
                             const std::filesystem::path& path, const RowProgress& progress) {
  ValidateSettings(settings);
  OutputFile file(path);
  const LightPageCount count = WriteLightPage(rows, settings, file, progress);
  file.Commit();
  return count;
}

LightPageCount SaveLightPage(const Picture& picture, const LightSettings& settings,
                             const std::filesystem::path& path, const RowProgress& progress) {
  WholePictureRows rows(picture);
  return SaveLightPage(rows, settings, path, progress);
}

LightPageCells::LightPageCells(const Picture& picture, const LightSettings& settings,
                               const RowProgress& progress, int threads) {
  ValidateSettings(settings);
  columns_ = CellCount(picture.Width(), settings.table.CellSize);
  rows_ = CellCount(picture.Height(), settings.table.CellSize);
  colours_.resize(static_cast<std::size_t>(columns_) * rows_);
  WholePictureRows rows(picture);
  DiscardingSink sink;
  count_ = WriteBands(
      rows, settings, sink, progress,
      [&](int firstRow, int, std::span<const TColor> colours) {
        std::copy(colours.begin(), colours.end(),
                  colours_.begin() + std::ptrdiff_t{firstRow} * columns_);
      },
      threads);
}

TColor LightPageCells::Colour(int column, int row) const {
  return colours_[static_cast<std::size_t>(row) * columns_ + column];
}

}  // namespace mosaiku
