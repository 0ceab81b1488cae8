/*
 * Turns a picture's rows into an HTML page, in light or mail markup, and can keep the colours of
 * the cells that page shows. The writing functions and the constructors that take a picture all
 * end in WriteBands, which has the rows merged band by band and passes each band to a markup
 * writer. The markup goes through a buffer and the counting sinks to the caller's sink. Settings
 * are checked before anything is written, and a saved file is committed only after the whole page
 * went through.
 */
#include "mosaiku/core/LightPage.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "MergedBands.h"
#include "MergedMarkup.h"
#include "PageBuffer.h"
#include "PageFrame.h"
#include "QuotedPrintableSize.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/OutputFile.h"

namespace mosaiku {
namespace {

// Counts the bytes on their way to the sink.
class CountingSink final : public ByteSink {
 public:
  explicit CountingSink(ByteSink& sink) : sink_(sink) {}
  void Write(std::string_view bytes) override {
    sink_.Write(bytes);
    // Added after the write, so bytes whose write threw are not counted.
    count_ += bytes.size();
  }
  std::uint64_t Count() const { return count_; }

 private:
  ByteSink& sink_;
  std::uint64_t count_ = 0;
};

// Where a page made only for its cells goes: the sink keeps nothing, so one
// serves every thread.
ByteSink& NoWhere() {
  static DiscardingSink sink;
  return sink;
}

// Writes the page and shows each band's colours to `bandColours` on the way.
LightPageCount WriteBands(RowSource& rows, const LightSettings& settings, ByteSink& sink,
                          const RowProgress& progress, const LightBandColours& bandColours,
                          int threads) {
  ValidateSettings(settings);
  const bool forMail = settings.Markup == PageMarkup::Mail;
  CountingSink counted(sink);
  QuotedPrintableSize mailSize(counted);
  LightPageCount count;
  {
    // The cast gives both branches one type, since the two sinks are of different classes. Mail
    // markup passes through the size counter first, light markup goes straight to the byte
    // counter.
    PageBuffer buffer(forMail ? static_cast<ByteSink&>(mailSize) : counted);
    const int columns = CellCount(rows.Width(), settings.table.CellSize);
    const int rowCount = CellCount(rows.Height(), settings.table.CellSize);
    const std::unique_ptr<MergedMarkupWriter> markup =
        forMail ? MailMarkup(buffer, columns, settings) : LightMarkup(buffer, columns, settings);
    markup->Start();
    std::vector<TColor> colours;
    ForEachMergedBand(
        rows, settings,
        [&](int first, int bandRows, const std::vector<MergedCell>& cells) {
          markup->Band(bandRows, cells);
          count.cells += cells.size();
          // The colours are spread out again from the merged cells, so they are those the page
          // shows after merging. Without a callback this work is skipped; the vector is reused
          // from band to band.
          if (bandColours) {
            ColourBand(cells, columns, bandRows, colours);
            bandColours(first, bandRows, colours);
          }
          if (progress) {
            // Reports rows finished, not the band's first row: a band of 8 rows starting at row 32
            // of 40 reports 40 of 40.
            progress(first + bandRows, rowCount);
          }
        },
        threads);
    rows.Finish();
    markup->End();
    // Must come before the counts are read below, which would otherwise miss what the buffer still
    // holds.
    buffer.Flush();
  }
  count.bytes = counted.Count();
  if (forMail) {
    count.quotedPrintableBytes = mailSize.Bytes();
  }
  return count;
}

}  // namespace

void ValidateSettings(const LightSettings& settings) {
  ValidateSettings(settings.table);
  // Both ends of the range are allowed. Put as a negated range, the test also refuses a value for
  // which every comparison is false, as a NaN.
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
  // Checked here as well as in WriteBands, so that bad settings throw before the output file is
  // opened.
  ValidateSettings(settings);
  OutputFile file(path);
  const LightPageCount count = WriteLightPage(rows, settings, file, progress);
  // An exception while writing skips this, so a page cut short is never committed.
  file.Commit();
  return count;
}

LightPageCount SaveLightPage(const Picture& picture, const LightSettings& settings,
                             const std::filesystem::path& path, const RowProgress& progress) {
  WholePictureRows rows(picture);
  return SaveLightPage(rows, settings, path, progress);
}

LightPageCells::LightPageCells(const Picture& picture, const LightSettings& settings,
                               const RowProgress& progress, int threads)
    : LightPageCells(picture, settings, NoWhere(), progress, threads) {}

LightPageCells::LightPageCells(const Picture& picture, const LightSettings& settings,
                               ByteSink& sink, const RowProgress& progress, int threads) {
  ValidateSettings(settings);
  columns_ = CellCount(picture.Width(), settings.table.CellSize);
  rows_ = CellCount(picture.Height(), settings.table.CellSize);
  // Sized in full beforehand, because the callback below copies into existing elements and does
  // not append.
  colours_.resize(static_cast<std::size_t>(columns_) * rows_);
  WholePictureRows rows(picture);
  count_ = WriteBands(
      rows, settings, sink, progress,
      [&](int firstRow, int, std::span<const TColor> colours) {
        // A band lands at its first row times the column count: with 10 columns, the band starting
        // at row 16 is copied to index 160 onwards.
        std::copy(colours.begin(), colours.end(),
                  colours_.begin() + std::ptrdiff_t{firstRow} * columns_);
      },
      threads);
}

LightPageCells::LightPageCells(const LightPageCount& count, int columns, int rows,
                               std::vector<TColor> colours)
    : count_(count), columns_(columns), rows_(rows), colours_(std::move(colours)) {
  // The signs are tested first because the casts would hide them: -1 by -1 wraps round to a
  // product of 1 and would match a single colour. The member is measured, the parameter having
  // been moved from.
  if (columns < 0 || rows < 0 ||
      colours_.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
    throw std::invalid_argument("LightPageCells: the colours do not fill the cells");
  }
}

TColor LightPageCells::Colour(int column, int row) const {
  // Row by row and without a range check, so the caller keeps both indices inside the page: with
  // 10 columns, column 3 of row 2 is element 23.
  return colours_[static_cast<std::size_t>(row) * columns_ + column];
}

// Returns a view into the caller's text, which must outlive it. Head and end are removed
// independently, so text with neither comes back whole.
std::string_view PageBody(std::string_view page) {
  const auto skipLineEnd = [&page] {
    for (const std::string_view lineEnd : {"\r\n", "\n"}) {
      if (page.starts_with(lineEnd)) {
        page.remove_prefix(lineEnd.size());
        return;
      }
    }
  };
  if (page.starts_with(kPageHead)) {
    page.remove_prefix(kPageHead.size());
    skipLineEnd();
  }
  // At most one line end goes with the page's end; text that has anything else after it keeps its
  // ending.
  for (const std::string_view end : {"\r\n", "\n", ""}) {
    const std::string ending = std::string(kPageEnd) + std::string(end);
    if (page.ends_with(ending)) {
      page.remove_suffix(ending.size());
      break;
    }
  }
  return page;
}

}  // namespace mosaiku
