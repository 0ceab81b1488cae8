#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/PageWriting.h"

class QWidget;

namespace mosaiku::ui {

// One export of the window's page, written on a second thread while the
// window's event loop goes on: the clock ticks, the window repaints, and an
// export that takes longer than `progressDelay` shows a progress dialog (the
// share of table rows written) that closes by itself. The picture must stay
// as it is until Run returns.
class PageExport {
 public:
  struct Options {
    std::chrono::milliseconds progressDelay{500};
    // Called on the export's thread after every table row.
    std::function<void(int rowsWritten)> rowWritten;
  };

  enum class Outcome { Written, Cancelled };

  // The light page at `lightTolerance`, or without one the page of today.
  PageExport(const Picture& picture, TableSettings settings, std::optional<double> lightTolerance,
             QString path, Options options);

  // Writes the page; returns once the thread is done. Throws the export's
  // error. A cancelled export leaves the previous page as it was.
  Outcome Run(QWidget* dialogOwner);
  // What the page written holds (a light page's cells are known once written).
  const PageFacts& Written() const { return writing_.Written(); }
  // Asks a running export to stop after its current row; safe from any thread.
  void Cancel() noexcept { writing_.Stop(); }

 private:
  const QString path_;
  const std::chrono::milliseconds progressDelay_;
  rules::PageWriting writing_;
};

}  // namespace mosaiku::ui
