#include "PreviewWindowPlace.h"

#include <algorithm>
#include <array>
#include <optional>

namespace mosaiku::ui {
namespace {

// The start of a side of `length` placed at `wanted`, moved as little as
// needed to lie within [first, last]; the first when it is too long.
int Within(int wanted, int length, int first, int last) {
  return std::max(first, std::min(wanted, last - length + 1));
}

class Screen {
 public:
  Screen(const QRect& available, QSize preview) : available_(available), preview_(preview) {}

  // The preview's frame with its left side at `x`, level with `top` as far as
  // the screen allows; nothing unless it lies on the screen whole.
  std::optional<QRect> AtColumn(int x, int top) const {
    return Whole(
        QRect(QPoint(x, Within(top, preview_.height(), available_.top(), available_.bottom())),
              preview_));
  }
  // The same with its top at `y`, its left side at `left` as far as the screen allows.
  std::optional<QRect> AtRow(int y, int left) const {
    return Whole(
        QRect(QPoint(Within(left, preview_.width(), available_.left(), available_.right()), y),
              preview_));
  }

 private:
  std::optional<QRect> Whole(const QRect& frame) const {
    return available_.contains(frame) ? std::optional(frame) : std::nullopt;
  }

  QRect available_;
  QSize preview_;
};

// The preview, made smaller where it must, in the largest part of the screen
// beside the track bars, level with the main window's top where it can be.
QRect InLargestFreePart(const QRect& mainFrame, QSize preview, const QRect& available,
                        const QRect& trackBars) {
  const std::array<QRect, 4> parts = {
      QRect(QPoint(trackBars.right() + 1, available.top()), available.bottomRight()),
      QRect(available.topLeft(), QPoint(trackBars.left() - 1, available.bottom())),
      QRect(QPoint(available.left(), trackBars.bottom() + 1), available.bottomRight()),
      QRect(available.topLeft(), QPoint(available.right(), trackBars.top() - 1)),
  };
  QRect best;
  for (const QRect& part : parts) {
    const QSize size = preview.boundedTo(part.size());
    if (size.isEmpty() || size.width() * size.height() <= best.width() * best.height()) {
      continue;
    }
    best = QRect(QPoint(Within(mainFrame.left(), size.width(), part.left(), part.right()),
                        Within(mainFrame.top(), size.height(), part.top(), part.bottom())),
                 size);
  }
  return best.isEmpty() ? QRect(available.topLeft(), preview.boundedTo(available.size())) : best;
}

}  // namespace

QRect PreviewWindowFrame(const QRect& mainFrame, QSize previewFrame, const QRect& available,
                         const QRect& trackBars) {
  const Screen screen(available, previewFrame);
  const int width = previewFrame.width();
  const int height = previewFrame.height();
  for (const std::optional<QRect>& frame :
       {screen.AtColumn(mainFrame.right() + 1, mainFrame.top()),
        screen.AtColumn(mainFrame.left() - width, mainFrame.top()),
        screen.AtRow(mainFrame.bottom() + 1, mainFrame.left()),
        screen.AtColumn(trackBars.right() + 1, mainFrame.top()),
        screen.AtColumn(trackBars.left() - width, mainFrame.top()),
        screen.AtRow(trackBars.bottom() + 1, mainFrame.left()),
        screen.AtRow(trackBars.top() - height, mainFrame.left())}) {
    if (frame && !frame->intersects(trackBars)) {
      return *frame;
    }
  }
  return InLargestFreePart(mainFrame, previewFrame, available, trackBars);
}

}  // namespace mosaiku::ui
