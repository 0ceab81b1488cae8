#include <array>
#include <string>

#include "CellText.h"
#include "MergedMarkup.h"
#include "PageFrame.h"

namespace mosaiku {
namespace {

constexpr std::string_view kTableEnd = "</table>";
constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTableStyle = " style=\"font-size:0;line-height:0\"";

// Mail may not carry longer lines (RFC 5322), their CR LF aside.
constexpr std::size_t kLongestLine = 998;

// The page in markup that mail clients keep when they drop style sheets and
// classes: one table, its width, padding and spacing as attributes; every
// column's width given by a <col> of its own (where columns hold only merged
// cells, Chromium and Firefox share the table's width out each its own way);
// every row's height given by the row, a row of cells spanning from above
// included; every cell sized by its own width and height (cells without a
// size collapse in many clients) and coloured "#RRGGBB" (three-digit or bare
// colours are misread by some); every element closed. A column is as wide as
// a lone cell drawn in it, padding included. A cell's width and height are its
// content's, the padding aside, which draws alike with and without a doctype
// (a composer adds one). The table's zero font size and line height, inline
// (mail clients keep inline styles), keep the rows at their height once an
// editor has put a <br> into every empty cell, as Gecko's does; where inline
// styles are dropped the attributes alone still draw the page.
class MailMarkupWriter final : public MergedMarkupWriter {
 public:
  MailMarkupWriter(PageBuffer& buffer, int columns, const LightSettings& settings)
      : buffer_(buffer),
        table_(settings.table),
        tableLine_("<table width=" + std::to_string(TableWidth(columns, table_)) +
                   " cellpadding=" + std::to_string(table_.Padding) +
                   " cellspacing=" + std::to_string(table_.Spacing) + " border=\"0\"" +
                   std::string(kTableStyle) + ">"),
        column_("<col width=" + std::to_string(table_.CellSize + 2 * table_.Padding) + ">"),
        rowStart_("<tr height=" + std::to_string(table_.CellSize) + ">"),
        columns_(columns) {}

  void Start() override {
    buffer_.AppendLine(kPageHead);
    buffer_.AppendLine(tableLine_);
    for (int column = 0; column < columns_; ++column) {
      Append(column_);
    }
    EndLine();
  }

  void Band(int rowCount, const std::vector<MergedCell>& cells) override {
    std::size_t next = 0;
    for (int row = 0; row < rowCount; ++row) {
      Append(rowStart_);
      for (; next < cells.size() && cells[next].row == row; ++next) {
        AppendCell(cells[next]);
      }
      Append(kRowEnd);
      EndLine();
    }
  }

  void End() override { buffer_.AppendLine(std::string(kTableEnd) + std::string(kPageEnd)); }

 private:
  // Room for the longest cell,
  // "<td colspan=1000 rowspan=16 width=69980 height=800 bgcolor="#FFFFFF"></td>".
  static constexpr std::size_t kCellRoom = 96;

  void AppendCell(const MergedCell& cell) {
    using namespace cell_text;
    std::array<char, kCellRoom> text;
    char* out = Put(text.data(), "<td");
    if (cell.columns > 1) {
      out = PutNumber(Put(out, " colspan="), cell.columns);
    }
    if (cell.rows > 1) {
      out = PutNumber(Put(out, " rowspan="), cell.rows);
    }
    const int padding = 2 * table_.Padding;
    out = PutNumber(Put(out, " width="), cell.columns * (table_.CellSize + padding) - padding);
    // A height of 0 is no height to HTML: a cell no taller than its padding has none.
    const int height = cell.rows * table_.CellSize - padding;
    if (height > 0) {
      out = PutNumber(Put(out, " height="), height);
    }
    out = PutHexColour(Put(out, " bgcolor=\"#"), cell.colour);
    out = Put(out, "\"></td>");
    Append({text.data(), static_cast<std::size_t>(out - text.data())});
  }

  // Breaks the line first where the text would make it too long; white space
  // between a table's cells and rows draws nothing.
  void Append(std::string_view text) {
    if (lineLength_ + text.size() > kLongestLine) {
      EndLine();
    }
    std::memcpy(buffer_.Reserve(text.size()), text.data(), text.size());
    buffer_.Commit(text.size());
    lineLength_ += text.size();
  }

  void EndLine() {
    std::memcpy(buffer_.Reserve(kLineEnd.size()), kLineEnd.data(), kLineEnd.size());
    buffer_.Commit(kLineEnd.size());
    lineLength_ = 0;
  }

  PageBuffer& buffer_;
  const TableSettings table_;
  const std::string tableLine_;
  const std::string column_;
  const std::string rowStart_;
  const int columns_;
  std::size_t lineLength_ = 0;
};

}  // namespace

std::unique_ptr<MergedMarkupWriter> MailMarkup(PageBuffer& buffer, int columns,
                                               const LightSettings& settings) {
  return std::make_unique<MailMarkupWriter>(buffer, columns, settings);
}

}  // namespace mosaiku
