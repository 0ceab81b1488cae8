#include "mosaiku/core/HtmlTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "HexDigits.h"
#include "PageBuffer.h"
#include "PageFrame.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku {
namespace {

constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kCellEnd = ">  </td>\r\n";

std::string TableLine(int columns, const TableSettings& settings) {
  return "<table width=" + std::to_string(TableWidth(columns, settings)) +
         " cellpadding=" + std::to_string(settings.Padding) +
         " cellspacing=" + std::to_string(settings.Spacing) + " border=\"0\" >";
}

std::string RowStart(const TableSettings& settings) {
  return "<tr height=" + std::to_string(settings.CellSize) + ">";
}

std::string CellStart(const TableSettings& settings) {
  return "<td width=" + std::to_string(settings.CellSize) + " bgcolor=#";
}

constexpr std::size_t kColorDigits = 6;
constexpr std::size_t kLineEndSize = 2;  // CR LF

// Writes the cells of one table row, sampling the picture row `sampleY`.
// Cell lines differ only in their six hex digits, so each is copied whole from
// a template and the digits are patched in: a fixed-size copy the compiler
// turns into a few vector moves, which is most of the page's cost at cell size 1.
class CellWriter {
 public:
  CellWriter(RowSource& rows, const TableSettings& settings, PageBuffer& buffer)
      : rows_(rows),
        buffer_(buffer),
        cellSize_(settings.CellSize),
        half_(settings.CellSize / 2),
        columns_(CellCount(rows.Width(), settings.CellSize)) {
    const std::string start = CellStart(settings);
    const std::string line = start + std::string(kColorDigits, '0') + std::string(kCellEnd);
    lineSize_ = line.size();
    hexAt_ = start.size();
    std::memcpy(line_.data(), line.data(), line.size());
    transparentLine_ = "<td width=" + std::to_string(settings.CellSize) +
                       std::string(kCellEnd.substr(0, kCellEnd.size() - kLineEndSize));
  }

  void WriteRow(int sampleY) {
    // A centre below the picture (a partial last row) samples nothing: every cell is white.
    if (sampleY >= rows_.Height()) {
      for (int column = 0; column < columns_; ++column) {
        WriteCell(CLR_INVALID);
      }
      return;
    }
    const PictureRow row = rows_.Row(sampleY);
    const Picture& picture = *row.picture;
    // Columns whose centre lies inside the picture; a partial last one samples outside.
    const int widthFromFirstCentre = picture.Width() - half_;
    const int inside = widthFromFirstCentre > 0
                           ? std::min(columns_, CellCount(widthFromFirstCentre, cellSize_))
                           : 0;
    int column = 0;
    if (picture.HasTransparencyMask()) {
      column = WriteCellsWithMask(picture, row.y, inside);
    } else if (picture.Format() == Picture::PixelFormat::Rgb24) {
      const std::uint8_t* rgb = picture.Row(row.y) + 3 * static_cast<std::size_t>(half_);
      const std::size_t step = 3 * static_cast<std::size_t>(cellSize_);
      for (; column < inside; ++column, rgb += step) {
        WriteCell(rgb[0], rgb[1], rgb[2]);
      }
    }
    for (; column < columns_; ++column) {
      WriteCell(picture.Pixel(column * cellSize_ + half_, row.y));
    }
  }

 private:
  // Room for the longest cell line, "<td width=50 bgcolor=#FFFFFF>  </td>\r\n".
  static constexpr std::size_t kLineRoom = 48;

  // The cells whose centre lies inside a picture that keeps its transparency:
  // a transparent one is left without a colour. Returns the columns written.
  int WriteCellsWithMask(const Picture& picture, int y, int inside) {
    const std::uint8_t* transparent = picture.MaskRow(y);
    for (int column = 0; column < inside; ++column) {
      const int x = column * cellSize_ + half_;
      if (transparent[x] != 0) {
        buffer_.AppendLine(transparentLine_);
      } else {
        WriteCell(picture.Pixel(x, y));
      }
    }
    return inside;
  }

  void WriteCell(TColor color) { WriteCell(RedOf(color), GreenOf(color), BlueOf(color)); }

  void WriteCell(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    char* out = buffer_.Reserve(kLineRoom);
    std::memcpy(out, line_.data(), kLineRoom);
    std::memcpy(out + hexAt_, kHexDigits[red].data(), 2);
    std::memcpy(out + hexAt_ + 2, kHexDigits[green].data(), 2);
    std::memcpy(out + hexAt_ + 4, kHexDigits[blue].data(), 2);
    buffer_.Commit(lineSize_);
  }

  RowSource& rows_;
  PageBuffer& buffer_;
  const int cellSize_;
  const int half_;
  const int columns_;
  std::array<char, kLineRoom> line_{};
  std::size_t lineSize_ = 0;
  std::size_t hexAt_ = 0;
  std::string transparentLine_;  // "<td width=C>  </td>", without its CR LF
};

}  // namespace

// Browsers treat the cells' own width attributes as wishes and squeeze the
// columns into a narrower window; a table width holds them.
std::int64_t TableWidth(int columns, const TableSettings& settings) {
  return static_cast<std::int64_t>(columns) * (settings.CellSize + 2LL * settings.Padding) +
         (columns + 1LL) * settings.Spacing;
}

void ValidateSettings(const TableSettings& settings) {
  if (settings.CellSize < 1 || settings.Spacing < 0 || settings.Padding < 0) {
    throw Error("Invalid table settings: cell size " + std::to_string(settings.CellSize) +
                ", spacing " + std::to_string(settings.Spacing) + ", padding " +
                std::to_string(settings.Padding));
  }
}

RowSelection RowsSampledBy(const TableSettings& settings) {
  return {.first = settings.CellSize / 2, .step = settings.CellSize};
}

int CellCount(int length, int cellSize) {
  const int quotient = (length - 1) / cellSize;  // C++ division truncates toward zero
  return quotient < 0 ? 0 : quotient + 1;
}

std::uint64_t PageSize(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  ValidateSettings(settings);
  const int columns = CellCount(pictureWidth, settings.CellSize);
  const std::uint64_t rows = CellCount(pictureHeight, settings.CellSize);
  const std::uint64_t cellLine = CellStart(settings).size() + kColorDigits + kCellEnd.size();
  const std::uint64_t rowLines = RowStart(settings).size() + kRowEnd.size() + 2 * kLineEndSize +
                                 static_cast<std::uint64_t>(columns) * cellLine;
  return kPageHead.size() + TableLine(columns, settings).size() + kPageEnd.size() +
         3 * kLineEndSize + rows * rowLines;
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
  buffer.AppendLine(TableLine(CellCount(source.Width(), settings.CellSize), settings));

  const std::string rowStart = RowStart(settings);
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
