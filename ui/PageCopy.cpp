#include "PageCopy.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "WorkWithProgress.h"
#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::ui {
namespace {

// Thrown from the progress hook, or between the steps, to leave the copy.
struct CopyCancelled {};

// The page's bytes as they are written, straight into what the clipboard takes.
class ByteArraySink final : public ByteSink {
 public:
  explicit ByteArraySink(QByteArray& bytes) : bytes_(bytes) {}
  void Write(std::string_view bytes) override {
    bytes_.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }

 private:
  QByteArray& bytes_;
};

// What a copy holds at once, roughly: every cell's colour, the page's markup
// (a mail cell takes about 50 bytes) and the picture, four bytes a pixel.
std::uint64_t MemoryNeeded(std::uint64_t cells, std::int64_t pixels) {
  return cells * (sizeof(TColor) + 64) + static_cast<std::uint64_t>(pixels) * 4;
}

}  // namespace

PageCopy::PageCopy(const Picture& picture, LightSettings mailPage, int cores, Options options)
    : picture_(picture), mailPage_(mailPage), cores_(cores), options_(std::move(options)) {}

PageCopy::Outcome PageCopy::Run(QWidget* dialogOwner) {
  bool stopped = false;
  const WorkProgress progress{QStringLiteral("Copying the page"), options_.progressDelay,
                              [this] {
                                const int rowCount = rowCount_;
                                return rowCount > 0 ? double(rowsMerged_) / rowCount : 0.0;
                              },
                              [this] { Cancel(); }};
  RunWithProgress(dialogOwner, progress, [&] {
    try {
      Make();
    } catch (const CopyCancelled&) {
      stopped = true;
    }
  });
  return stopped ? Outcome::Cancelled : Outcome::Copied;
}

void PageCopy::Make() {
  LightSettings settings = mailPage_;
  settings.Markup = PageMarkup::Mail;
  const PageFacts today = FactsOfPage(picture_.Width(), picture_.Height(), settings.table);
  const PageGeometry geometry = GeometryOf(today.columns, today.rows, settings.table);
  facts_.pageWidth = geometry.pageWidth;
  facts_.pageHeight = geometry.pageHeight;
  facts_.largestPicture = options_.largestPicture;
  const std::int64_t pixels =
      std::min(geometry.pageWidth * geometry.pageHeight, options_.largestPicture);
  if (MemoryNeeded(today.cells, pixels) > DecodeMemoryBudget()) {
    throw Error("Not enough memory to copy a page of " + GroupedDigits(today.cells) + " cells");
  }
  const RowProgress merged = [this](int rowsMerged, int rowCount) {
    rowsMerged_ = rowsMerged;
    rowCount_ = rowCount;
    if (options_.rowsMerged) {
      options_.rowsMerged(rowsMerged);
    }
    if (cancelled_) {
      throw CopyCancelled{};
    }
  };
  const LightPageCells cells = [&] {
    ByteArraySink sink(page_.html);
    return LightPageCells(picture_, settings, sink, merged, cores_);
  }();
  facts_.page =
      FactsOfLightPage(picture_.Width(), picture_.Height(), settings.table, cells.Count());
  MakeHtml();
  if (cancelled_) {
    throw CopyCancelled{};
  }
  MakePng(cells);
}

void PageCopy::MakeHtml() {
  // A document takes the table alone: the page's head holds a title that a
  // composer would show as text.
  const std::string_view page(page_.html.constData(), static_cast<std::size_t>(page_.html.size()));
  const std::string_view body = PageBody(page);
  const qsizetype start = body.data() - page.data();
  page_.html.chop(page_.html.size() - start - static_cast<qsizetype>(body.size()));
  page_.html.remove(0, start);
}

void PageCopy::MakePng(const LightPageCells& cells) {
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), mailPage_.table);
  const double pixels = double(geometry.pageWidth) * double(geometry.pageHeight);
  const double scale = pixels > double(options_.largestPicture)
                           ? std::sqrt(double(options_.largestPicture) / pixels)
                           : 1.0;
  const auto scaled = [scale](std::int64_t length) {
    return static_cast<int>(std::max<std::int64_t>(1, std::llround(std::floor(length * scale))));
  };
  const PageView view{
      .scale = scale, .width = scaled(geometry.pageWidth), .height = scaled(geometry.pageHeight)};
  facts_.pictureWidth = view.width;
  facts_.pictureHeight = view.height;
  QImage image(view.width, view.height, QImage::Format_RGB32);
  if (image.isNull()) {
    throw Error("Not enough memory for the page's picture of " + GroupedDigits(view.width) + " x " +
                GroupedDigits(view.height) + " pixels");
  }
  // RGB32 lines are whole 32-bit words, so the lines follow each other
  // without a gap, as DrawPage writes them.
  DrawPage(cells, geometry, view,
           std::span(reinterpret_cast<std::uint32_t*>(image.bits()),
                     static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height)));
  QBuffer png(&page_.png);
  if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG")) {
    throw Error("The page's picture could not be made as PNG");
  }
}

}  // namespace mosaiku::ui
