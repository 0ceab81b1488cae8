#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <memory>
#include <optional>

#include "PreviewPlacement.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/StretchMapping.h"

class QMouseEvent;

namespace mosaiku::ui {

// The page drawn as the browsers draw it, fitted to the viewport or at 1:1
// (one page pixel per device pixel), scrolled by the scroll bars, the wheel
// and the arrow keys. Only the part in view is drawn, by the core's DrawPage,
// and it is kept until the page, the view or the viewport changes.
class PageCanvas : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class Zoom { Fit, ActualSize };

  explicit PageCanvas(QWidget* parent = nullptr);
  ~PageCanvas() override;

  // The page of these cells at `settings`, or none for no cells. The cells
  // are read at every draw (a page of today's reads its picture then).
  void ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings);
  bool ShowsPage() const noexcept { return cells_ != nullptr; }
  const PageGeometry& Geometry() const noexcept { return geometry_; }

  void SetZoom(Zoom zoom);
  Zoom CurrentZoom() const noexcept { return zoom_; }
  // Output pixels per page pixel: the device pixel ratio at 1:1.
  double Scale() const;

  // Where the page stands in the viewport now, in device pixels.
  PreviewPlacement Placement() const;
  // The colour of the page pixel under a viewport point (logical, with any
  // fraction a scaled screen reports); nothing off the page.
  std::optional<TColor> ColorAt(QPointF viewportPoint) const;

 signals:
  // A press or a drag with the left button over the page.
  void ColorProbed(TColor color);
  // The viewport changed its size: a fitted page changed its scale.
  void Resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The device pixels the viewport covers in its window, across and down.
  rules::DeviceSpan HorizontalSpan() const;
  rules::DeviceSpan VerticalSpan() const;
  QSize ViewportDeviceSize() const;
  void UpdateScrollBars();
  void Probe(const QMouseEvent* event);
  // The page drawn for `placement`, redrawn only when it differs.
  const QImage& Drawn(const PreviewPlacement& placement);

  std::shared_ptr<const PageCells> cells_;
  PageGeometry geometry_;
  Zoom zoom_ = Zoom::Fit;
  QImage drawn_;
  std::optional<PreviewPlacement> drawnPlacement_;
  // The ratio the scroll ranges were set for; a move to another screen resets them.
  double scrolledRatio_ = 0;
};

}  // namespace mosaiku::ui
