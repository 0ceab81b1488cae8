// The main window's side of the copy: the page of the loaded picture and the
// track bars onto the clipboard, made off the message loop.
// clang-format off
#include "mosaiku/win32/MainWindow.h"
#include <commctrl.h>
// clang-format on

#include <atomic>
#include <optional>
#include <string_view>
#include <vector>

#include "WorkOffTheLoop.h"
#include "mosaiku/core/ByteSink.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PagePng.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/win32/ClipboardFormats.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

// Thrown from the merging's progress, or between the steps, to leave the copy.
struct CopyCancelled {};

// The PNG drawn from the cells, row of cells by row, as the preview draws them.
std::string PngOf(const rules::PageToCopy& made) {
  std::string png;
  StringSink sink(png);
  PagePngWriter writer(made.geometry, made.view, sink);
  std::vector<TColor> row(static_cast<std::size_t>(made.cells.Columns()));
  for (int y = 0; y < made.cells.Rows(); ++y) {
    for (int x = 0; x < made.cells.Columns(); ++x) {
      row[static_cast<std::size_t>(x)] = made.cells.Colour(x, y);
    }
    writer.AddCellRow(row);
  }
  writer.Finish();
  return png;
}

std::string BitmapOf(const rules::PageToCopy& made) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(made.view.width) *
                                    static_cast<std::size_t>(made.view.height));
  DrawPage(made.cells, made.geometry, made.view, pixels);
  return ClipboardBitmap(pixels, made.view.width, made.view.height);
}

}  // namespace

void MainWindow::CopyPage() {
  if (!loaded_ || WorkRunning()) {
    return;
  }
  // This window has no light page to choose: the page copied keeps every
  // colour and draws as the page of today.
  LightSettings mailPage{.table = CurrentSettings(), .Tolerance = 0.0, .Markup = PageMarkup::Mail};
  // A copy that no composer takes is not put on the clipboard unasked: the
  // question offers the cell size that fits a message, and Yes copies that.
  for (bool offered = false;; offered = true) {
    std::optional<rules::CopyOffer> offer;
    std::optional<ClipboardPage> page;
    rules::CopiedPageFacts facts;
    if (!MakeCopy(mailPage, page, facts, offer)) {
      return;
    }
    if (offered || !offer ||
        !platform_.AskYesNo(window_, std::string(rules::kLargeCopyQuestionCaption),
                            rules::LargeCopyQuestionText(facts.page, *offer), DefaultAnswer::Yes)) {
      platform_.PutOnClipboard(window_, *page);
      ShowCopiedPage(facts);
      return;
    }
    mailPage.table.CellSize = offer->cellSize;
  }
}

bool MainWindow::MakeCopy(const LightSettings& mailPage, std::optional<ClipboardPage>& page,
                          rules::CopiedPageFacts& facts, std::optional<rules::CopyOffer>& offer) {
  std::atomic<bool> cancelled{false};
  std::atomic<int> rowsMerged{0};
  std::atomic<int> rowCount{0};
  const WorkProgress progress{"Copying the page", options_.progressDelay,
                              [&] {
                                const int rows = rowCount;
                                return rows > 0 ? static_cast<double>(rowsMerged) / rows : 0.0;
                              },
                              [&] { cancelled = true; }, options_.progressShown};
  const auto stopIfCancelled = [&] {
    if (cancelled) {
      throw CopyCancelled{};
    }
  };
  const RowProgress merged = [&](int merged, int rows) {
    rowsMerged = merged;
    rowCount = rows;
    if (options_.rowsMerged) {
      options_.rowsMerged(merged);
    }
    stopIfCancelled();
  };
  const Picture& picture = CurrentPicture();
  const bool closing = RunHoldingControls(
      [&] { cancelled = true; },
      [&] {
        RunWithProgress(window_, progress, [&] {
          try {
            rules::PageToCopy made = rules::MakePageToCopy(
                picture, mailPage, platform_.ProcessorCores(), merged,
                options_.largestClipboardPicture, DecodeMemoryBudget(), options_.largestPastedCopy);
            stopIfCancelled();
            ClipboardPage clipboardPage{std::move(made.html), PngOf(made), {}};
            stopIfCancelled();
            clipboardPage.dib = BitmapOf(made);
            facts = made.facts;
            offer = made.offer;
            page = std::move(clipboardPage);
          } catch (const CopyCancelled&) {
            page.reset();
          }
        });
      });
  return page && !closing;
}

void MainWindow::ShowCopiedPage(const rules::CopiedPageFacts& copied) {
  const Picture& picture = CurrentPicture();
  // This window has no light page to choose.
  ShowStatusReport(
      rules::CopiedPageStatusLine(picture.Width(), picture.Height(), copied, /*lightPage=*/false));
}

void MainWindow::ShowStatusReport(std::string_view report) {
  const std::wstring text = Wide(report);
  SendMessageW(Control(kStatusBar), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(Control(kStatusBar), SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The panel's own text comes back after a while, or with a new picture.
  SetTimer(window_, kCopyReportTimer, static_cast<UINT>(options_.copyReportTime.count()), nullptr);
}

}  // namespace mosaiku::win32
