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

// Mail may not carry longer lines (RFC 5322), their CR LF aside.
constexpr std::size_t kLongestLine = 998;

// The page in markup that mail clients keep when they drop style sheets and
// classes: one table, its width, padding and spacing as attributes; every cell
// sized by its own width and height (cells without a size collapse in many
// clients) and coloured "#RRGGBB" (three-digit or bare colours are misread by
// some); every element closed. A cell's width is its content, the padding
// aside, as in the page of today; its height, like each row's, is the cell
// size, which Chromium and Firefox take with the padding in.
class MailMarkupWriter final : public MergedMarkupWriter {
 public:
  MailMarkupWriter(PageBuffer& buffer, int columns, const LightSettings& settings)
      : buffer_(buffer),
        table_(settings.table),
        tableLine_("<table width=" + std::to_string(TableWidth(columns, table_)) +
                   " cellpadding=" + std::to_string(table_.Padding) +
                   " cellspacing=" + std::to_string(table_.Spacing) + " border=\"0\">"),
        rowStart_("<tr height=" + std::to_string(table_.CellSize) + ">") {}

  void Start() override {
    buffer_.AppendLine(kPageHead);
    buffer_.AppendLine(tableLine_);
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
    const int width = cell.columns * table_.CellSize + (cell.columns - 1) * 2 * table_.Padding;
    out = PutNumber(Put(out, " width="), width);
    out = PutNumber(Put(out, " height="), cell.rows * table_.CellSize);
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
  const std::string rowStart_;
  std::size_t lineLength_ = 0;
};

}  // namespace

std::unique_ptr<MergedMarkupWriter> MailMarkup(PageBuffer& buffer, int columns,
                                               const LightSettings& settings) {
  return std::make_unique<MailMarkupWriter>(buffer, columns, settings);
}

}  // namespace mosaiku
