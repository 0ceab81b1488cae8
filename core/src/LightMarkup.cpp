#include <algorithm>
#include <string>

#include "CellText.h"
#include "MergedBands.h"
#include "MergedMarkup.h"
#include "PageFrame.h"

namespace mosaiku {
namespace {

// HTML caps <colgroup span> at 1000.
constexpr int kWidestColumnGroup = 1000;

constexpr std::string_view kPageStart = "<html><header><title>Quenby</title><style>";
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
// only by merged cells in some band still gets its width. A column is as wide
// as a lone cell drawn in it, its padding included: given the content width
// alone, such a column keeps it, and the table spreads what is missing over
// every column of the band, moving its edges away from the other bands'.
std::string TableLine(int columns, const LightSettings& settings) {
  const TableSettings& table = settings.table;
  const int columnWidth = table.CellSize + 2 * table.Padding;
  std::string line = "<table width=" + std::to_string(TableWidth(columns, table)) +
                     " cellpadding=" + std::to_string(table.Padding) +
                     " cellspacing=" + std::to_string(table.Spacing) + " border=\"0\" >";
  if (RulesFor(settings).acrossColumns) {
    for (int first = 0; first < columns; first += kWidestColumnGroup) {
      line += "<colgroup span=" + std::to_string(std::min(kWidestColumnGroup, columns - first)) +
              " width=" + std::to_string(columnWidth) + ">";
    }
  }
  return line;
}

// Writes each band as a table: one line per row of cells, each <td> with its
// span and its colour, "bgcolor=RRGGBB" (HTML's legacy colour rule reads six
// hex digits without the '#'), none for a transparent cell; the end tags the parser adds are left
// out.
class LightMarkupWriter final : public MergedMarkupWriter {
 public:
  LightMarkupWriter(PageBuffer& buffer, int columns, const LightSettings& settings)
      : buffer_(buffer), settings_(settings), tableLine_(TableLine(columns, settings)) {}

  void Start() override {
    buffer_.AppendLine(std::string(kPageStart) + StyleSheet(settings_.table) +
                       "</style></header><body>");
  }

  void Band(int rowCount, const std::vector<MergedCell>& cells) override {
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
  }

  void End() override { buffer_.AppendLine(kPageEnd); }

 private:
  // Room for the longest cell, "<td colspan=1000 rowspan=16 bgcolor=FFFFFF>".
  static constexpr std::size_t kCellRoom = 64;

  void Append(std::string_view text) {
    std::memcpy(buffer_.Reserve(text.size()), text.data(), text.size());
    buffer_.Commit(text.size());
  }

  void WriteCell(const MergedCell& cell) {
    using namespace cell_text;
    char* const start = buffer_.Reserve(kCellRoom);
    char* out = Put(start, "<td");
    if (cell.columns > 1) {
      out = PutNumber(Put(out, " colspan="), cell.columns);
    }
    if (cell.rows > 1) {
      out = PutNumber(Put(out, " rowspan="), cell.rows);
    }
    if (cell.colour != kTransparentCell) {
      out = PutHexColour(Put(out, " bgcolor="), cell.colour);
    }
    *out++ = '>';
    buffer_.Commit(static_cast<std::size_t>(out - start));
  }

  PageBuffer& buffer_;
  const LightSettings settings_;
  const std::string tableLine_;
};

}  // namespace

std::unique_ptr<MergedMarkupWriter> LightMarkup(PageBuffer& buffer, int columns,
                                                const LightSettings& settings) {
  return std::make_unique<LightMarkupWriter>(buffer, columns, settings);
}

}  // namespace mosaiku
