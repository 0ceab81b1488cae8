#pragma once

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "PageCanvas.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku::ui {

// The page preview: a window of its own showing the page the main window's
// picture and track bars give, with a row of view options above it and the
// page's facts below. Ctrl+0 fits the page to the window, Ctrl+1 shows it 1:1.
class PagePreview : public QWidget {
  Q_OBJECT

 public:
  explicit PagePreview(QWidget* parent = nullptr);

  // The row above the page: the view's switch, and room for the page's own
  // options beside it.
  QHBoxLayout* Options;
  QCheckBox* ActualSize;  // "1:1": checked, page pixels are screen pixels
  PageCanvas* Canvas;
  QLabel* Status;  // the page's columns, rows, cells and bytes
  QLabel* ZoomText;

  // The page of `picture` at `settings`; none for no picture. The picture
  // must stay until the next call.
  void ShowPage(const Picture* picture, const TableSettings& settings);

 signals:
  // The colour of the page pixel pressed or dragged over with the left button.
  void ColorProbed(TColor color);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowZoom();
};

}  // namespace mosaiku::ui
