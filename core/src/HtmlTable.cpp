#include "mosaiku/core/HtmlTable.h"

#include <array>
#include <cstring>
#include <string>

#include "PageBuffer.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku {
namespace {

constexpr std::string_view kPageHead = "<html><header><title>Quenby</title></header><body>";
constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kPageEnd = "</body></html>";
constexpr std::string_view kCellEnd = ">  </td>\r\n";

// Two upper-case hex digits for every byte value.
constexpr std::array<std::array<char, 2>, 256> kHexDigits = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> table{};
  for (int value = 0; value < 256; ++value) {
    table[value] = {digits[value >> 4], digits[value & 0xF]};
  }
  return table;
}();

std::string TableLine(const TableSettings& settings) {
  return "<table cellpadding=" + std::to_string(settings.Padding) +
         " cellspacing=" + std::to_string(settings.Spacing) + " border=\"0\" >";
}

// Writes the cells of one table row, sampling the picture row `sampleY`.
class CellWriter {
 public:
  CellWriter(RowSource& rows, const TableSettings& settings, PageBuffer& buffer)
      : rows_(rows),
        buffer_(buffer),
        cellStart_("<td width=" + std::to_string(settings.CellSize) + " bgcolor=#"),
        cellSize_(settings.CellSize),
        half_(settings.CellSize / 2),
        columns_(CellCount(rows.Width(), settings.CellSize)) {}

  void WriteRow(int sampleY) {
    // A centre below the picture (a partial last row) samples nothing: every cell is white.
    if (sampleY >= rows_.Height()) {
      for (int column = 0; column < columns_; ++column) {
        WriteCell(CLR_INVALID);
      }
      return;
    }
    const PictureRow row = rows_.Row(sampleY);
    for (int column = 0; column < columns_; ++column) {
      WriteCell(row.picture->Pixel(column * cellSize_ + half_, row.y));
    }
  }

 private:
  void WriteCell(TColor color) {
    const std::size_t size = cellStart_.size() + 6 + kCellEnd.size();
    char* out = buffer_.Reserve(size);
    std::memcpy(out, cellStart_.data(), cellStart_.size());
    out += cellStart_.size();
    for (const std::uint8_t component : {RedOf(color), GreenOf(color), BlueOf(color)}) {
      *out++ = kHexDigits[component][0];
      *out++ = kHexDigits[component][1];
    }
    std::memcpy(out, kCellEnd.data(), kCellEnd.size());
    buffer_.Commit(size);
  }

  RowSource& rows_;
  PageBuffer& buffer_;
  const std::string cellStart_;
  const int cellSize_;
  const int half_;
  const int columns_;
};

}  // namespace

void ValidateSettings(const TableSettings& settings) {
  if (settings.CellSize < 1 || settings.Spacing < 0 || settings.Padding < 0) {
    throw Error("Invalid table settings: cell size " + std::to_string(settings.CellSize) +
                ", spacing " + std::to_string(settings.Spacing) + ", padding " +
                std::to_string(settings.Padding));
  }
}

int CellCount(int length, int cellSize) {
  const int quotient = (length - 1) / cellSize;  // C++ division truncates toward zero
  return quotient < 0 ? 0 : quotient + 1;
}

void WriteHtmlTable(const Picture& picture, const TableSettings& settings, ByteSink& sink,
                    const RowProgress& progress) {
  WholePictureRows rows(picture);
  WriteHtmlTable(rows, settings, sink, progress);
}

void WriteHtmlTable(RowSource& source, const TableSettings& settings, ByteSink& sink,
                    const RowProgress& progress) {
  ValidateSettings(settings);
  PageBuffer buffer(sink);
  buffer.AppendLine(kPageHead);
  buffer.AppendLine(TableLine(settings));

  const std::string rowStart = "<tr height=" + std::to_string(settings.CellSize) + ">";
  const int rows = CellCount(source.Height(), settings.CellSize);
  const int half = settings.CellSize / 2;
  CellWriter cells(source, settings, buffer);
  for (int row = 0; row < rows; ++row) {
    buffer.AppendLine(rowStart);
    cells.WriteRow(row * settings.CellSize + half);
    buffer.AppendLine(kRowEnd);
    if (progress) {
      progress(row + 1, rows);
    }
  }

  source.Finish();
  buffer.AppendLine(kPageEnd);
  buffer.Flush();
}

void WriteHtmlTable(const Picture& picture, const TableSettings& settings, std::ostream& stream) {
  OstreamSink sink(stream);
  WriteHtmlTable(picture, settings, sink);
}

void SaveHtmlTable(const Picture& picture, const TableSettings& settings,
                   const std::filesystem::path& path, const RowProgress& progress) {
  WholePictureRows rows(picture);
  SaveHtmlTable(rows, settings, path, progress);
}

void SaveHtmlTable(RowSource& rows, const TableSettings& settings,
                   const std::filesystem::path& path, const RowProgress& progress) {
  ValidateSettings(settings);
  OutputFile file(path);
  WriteHtmlTable(rows, settings, file, progress);
  file.Commit();
}

}  // namespace mosaiku
