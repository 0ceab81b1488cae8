#pragma once

#include <QRect>
#include <QSize>

namespace mosaiku::ui {

// Where the page preview opens, as its frame on the desktop: beside the main
// window where the screen's `available` rectangle has room for it, to the
// right, else to the left, else below (level with the main window's top, or
// its left side, as far as the screen allows). Failing those, anywhere on
// the screen that leaves the main window's track bars (`trackBars`) free, so
// that a bar can be moved while the preview shows the page; on a screen too
// small even for that, the preview is made smaller, in the largest free
// part. All rectangles are frames in desktop coordinates.
QRect PreviewWindowFrame(const QRect& mainFrame, QSize previewFrame, const QRect& available,
                         const QRect& trackBars);

}  // namespace mosaiku::ui
