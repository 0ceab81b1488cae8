// The one place that calls libpng's writer. libpng leaves on a fatal error
// through longjmp, so the functions that hold a setjmp keep nothing with a
// destructor in their frames and report failure by returning false; the C++
// work (drawing, allocating, throwing) happens between them. A sink's error
// is caught before it can unwind through libpng's C frames, kept, and thrown
// again once libpng has jumped back.
#include "mosaiku/loading/PagePng.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

// A band of rows is drawn and handed to libpng at once: about a megabyte of
// pixels, and at least one row.
constexpr std::size_t kBandPixels = std::size_t{1} << 18;
constexpr std::size_t kRgbBytes = 3;

struct WriteReport {
  ByteSink* sink = nullptr;
  std::exception_ptr sinkError;
  char message[256] = {};

  // Never throws: libpng's frames lie between here and the caller.
  bool Write(const png_bytep data, std::size_t length) noexcept {
    try {
      sink->Write(std::string_view(reinterpret_cast<const char*>(data), length));
      return true;
    } catch (...) {
      sinkError = std::current_exception();
      return false;
    }
  }
};

extern "C" void KeepWriterMessageAndLeave(png_structp png, png_const_charp message) {
  auto* report = static_cast<WriteReport*>(png_get_error_ptr(png));
  std::strncpy(report->message, message ? message : "", sizeof report->message - 1);
  report->message[sizeof report->message - 1] = '\0';
  png_longjmp(png, 1);
}

extern "C" void IgnoreWriterWarning(png_structp, png_const_charp) {}

extern "C" void WritePngToSink(png_structp png, png_bytep data, std::size_t length) {
  auto* report = static_cast<WriteReport*>(png_get_io_ptr(png));
  if (!report->Write(data, length)) {
    png_error(png, "write failed");
  }
}

// The sink is written in whole blocks; nothing is held back to flush.
extern "C" void NoPngToFlush(png_structp) {}

}  // namespace

struct PagePngWriter::Png {
  WriteReport report;
  png_structp png = nullptr;
  png_infop info = nullptr;

  explicit Png(ByteSink& sink) {
    report.sink = &sink;
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &report, KeepWriterMessageAndLeave,
                                  IgnoreWriterWarning);
    if (png) {
      info = png_create_info_struct(png);
    }
    if (!png || !info) {
      png_destroy_write_struct(&png, info ? &info : nullptr);
      throw Error("PNG error: Out of memory");
    }
    png_set_write_fn(png, &report, WritePngToSink, NoPngToFlush);
  }
  ~Png() { png_destroy_write_struct(&png, &info); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  [[noreturn]] void ThrowWriteError() const {
    if (report.sinkError) {
      std::rethrow_exception(report.sinkError);
    }
    throw Error(std::string("PNG error: ") + report.message);
  }

  // A page is mostly long runs and rows equal to the one above: filtering
  // against the row above and a fast deflate make it small quickly.
  bool WriteHeader(png_uint_32 width, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    png_set_user_limits(png, kLargestPngSide, kLargestPngSide);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    return true;
  }

  bool WriteRows(png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    png_write_rows(png, rows, count);
    return true;
  }

  bool WriteEnd() {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    png_write_end(png, info);
    return true;
  }
};

// The one row of cells that has arrived; the drawing asks for no other,
// since every PNG row above it is written already.
class PagePngWriter::CurrentRowCells final : public PageCells {
 public:
  explicit CurrentRowCells(const PageGeometry& geometry)
      : columns_(geometry.columns), rows_(geometry.rows), colours_(geometry.columns, CLR_INVALID) {}
  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  TColor Colour(int column, int /*row*/) const override { return colours_[column]; }
  void Take(std::span<const TColor> colours) {
    std::copy(colours.begin(), colours.end(), colours_.begin());
  }

 private:
  int columns_;
  int rows_;
  std::vector<TColor> colours_;
};

PagePngWriter::PagePngWriter(const PageGeometry& geometry, const PageView& view, ByteSink& sink)
    : geometry_(geometry),
      view_(view),
      png_(std::make_unique<Png>(sink)),
      cells_(std::make_unique<CurrentRowCells>(geometry)) {
  if (view.width < 1 || view.height < 1) {
    throw Error("PNG error: Image of " + std::to_string(view.width) + " x " +
                std::to_string(view.height) + " pixels");
  }
  if (!png_->WriteHeader(static_cast<png_uint_32>(view.width),
                         static_cast<png_uint_32>(view.height))) {
    png_->ThrowWriteError();
  }
}

PagePngWriter::~PagePngWriter() = default;

void PagePngWriter::AddCellRow(std::span<const TColor> colours) {
  if (static_cast<int>(colours.size()) != geometry_.columns || nextCellRow_ >= geometry_.rows) {
    throw Error("PNG error: Row of cells out of place");
  }
  cells_->Take(colours);
  ++nextCellRow_;
  // Everything above the next row of cells shows this row or white.
  const std::int64_t nextCellTop =
      PageGeometry::kBodyMargin + geometry_.spacing +
      std::int64_t{nextCellRow_} * (geometry_.cellHeight + geometry_.spacing);
  WriteRowsAbove(nextCellRow_ < geometry_.rows ? nextCellTop : geometry_.pageHeight);
}

void PagePngWriter::Finish() {
  WriteRowsAbove(std::numeric_limits<std::int64_t>::max());
  if (!png_->WriteEnd()) {
    png_->ThrowWriteError();
  }
}

void PagePngWriter::WriteRowsAbove(std::int64_t pageY) {
  int end = nextRow_;
  while (end < view_.height && view_.PageY(end) < pageY) {
    ++end;
  }
  const std::size_t width = static_cast<std::size_t>(view_.width);
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, kBandPixels / width));
  while (nextRow_ < end) {
    PageView band = view_;
    band.top = view_.top + nextRow_;
    band.height = std::min(bandRows, end - nextRow_);
    drawn_.resize(width * static_cast<std::size_t>(band.height));
    DrawPage(*cells_, geometry_, band, drawn_);
    rgb_.resize(drawn_.size() * kRgbBytes);
    for (std::size_t at = 0; at < drawn_.size(); ++at) {
      rgb_[kRgbBytes * at] = static_cast<std::uint8_t>(drawn_[at] >> 16);
      rgb_[kRgbBytes * at + 1] = static_cast<std::uint8_t>(drawn_[at] >> 8);
      rgb_[kRgbBytes * at + 2] = static_cast<std::uint8_t>(drawn_[at]);
    }
    rowPointers_.resize(static_cast<std::size_t>(band.height));
    for (int row = 0; row < band.height; ++row) {
      rowPointers_[row] = rgb_.data() + static_cast<std::size_t>(row) * width * kRgbBytes;
    }
    if (!png_->WriteRows(rowPointers_.data(), static_cast<png_uint_32>(band.height))) {
      png_->ThrowWriteError();
    }
    nextRow_ += band.height;
  }
}

}  // namespace mosaiku
