/*
 * Makes one copy of the page on a second thread: merges the cells into markup, then draws the same
 * cells and packs them as a PNG. Run starts the work and waits with the progress dialog; Make
 * fills facts_, offer_ and page_, which are complete only after Run has returned Copied. The row
 * counts and the cancel flag are atomics, since both threads use them.
 */
#include "PageCopy.h"

#include <QBuffer>
#include <QImage>
#include <span>

#include "WorkWithProgress.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::ui {
namespace {

// Thrown from the progress hook, or between the steps, to leave the copy.
struct CopyCancelled {};

}  // namespace

PageCopy::PageCopy(const Picture& picture, LightSettings mailPage, int cores, Options options)
    : picture_(picture), mailPage_(mailPage), cores_(cores), options_(std::move(options)) {}

PageCopy::Outcome PageCopy::Run(QWidget* dialogOwner) {
  bool stopped = false;
  const WorkProgress progress{QStringLiteral("Copying the page"), options_.progressDelay,
                              [this] {
                                // Read once, so the test and the division see the same count. It
                                // is 0 until the first progress report; then 150 of 600 rows gives
                                // 0.25.
                                const int rowCount = rowCount_;
                                return rowCount > 0 ? double(rowsMerged_) / rowCount : 0.0;
                              },
                              [this] { Cancel(); }};
  RunWithProgress(dialogOwner, progress, [&] {
    try {
      // A cancel is caught within the work and becomes an outcome; other errors are left to pass
      // on.
      Make();
    } catch (const CopyCancelled&) {
      stopped = true;
    }
  });
  return stopped ? Outcome::Cancelled : Outcome::Copied;
}

void PageCopy::Make() {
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
  rules::PageToCopy made =
      rules::MakePageToCopy(picture_, mailPage_, cores_, merged, options_.largestPicture,
                            DecodeMemoryBudget(), options_.largestPasted);
  facts_ = made.facts;
  offer_ = made.offer;
  page_.html = std::move(made.html);
  // A cancel after the last progress report is caught here; once MakePng has begun it has no
  // effect, and the copy ends as Copied.
  if (cancelled_) {
    throw CopyCancelled{};
  }
  MakePng(made);
}

void PageCopy::MakePng(const rules::PageToCopy& made) {
  const PageView& view = made.view;
  QImage image(view.width, view.height, QImage::Format_RGB32);
  if (image.isNull()) {
    throw Error("Not enough memory for the page's picture of " + GroupedDigits(view.width) + " x " +
                GroupedDigits(view.height) + " pixels");
  }
  // RGB32 lines are whole 32-bit words, so the lines follow each other
  // without a gap, as DrawPage writes them.
  DrawPage(made.cells, made.geometry, view,
           std::span(reinterpret_cast<std::uint32_t*>(image.bits()),
                     static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height)));
  QBuffer png(&page_.png);
  if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG")) {
    throw Error("The page's picture could not be made as PNG");
  }
}

}  // namespace mosaiku::ui
