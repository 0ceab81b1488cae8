/*
 * Hands Qt's rectangles to rules::PreviewWindowFrame as plain numbers and turns the frame it
 * chooses back into a QRect.
 */
#include "PreviewWindowPlace.h"

#include "mosaiku/rules/PreviewPlacement.h"

namespace mosaiku::ui {
namespace {

rules::DesktopRect DesktopRectOf(const QRect& rect) {
  // Width and height are passed rather than right() and bottom(), which QRect puts at left + width
  // - 1 and top + height - 1.
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

}  // namespace

QRect PreviewWindowFrame(const QRect& mainFrame, QSize previewFrame, const QRect& available,
                         const QRect& trackBars) {
  const rules::DesktopRect frame = rules::PreviewWindowFrame(
      DesktopRectOf(mainFrame), {previewFrame.width(), previewFrame.height()},
      DesktopRectOf(available), DesktopRectOf(trackBars));
  return {frame.left, frame.top, frame.width, frame.height};
}

}  // namespace mosaiku::ui
