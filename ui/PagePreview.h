#pragma once

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "PageCanvas.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku::ui {

// The page preview: a window of its own showing the page the main window's
// picture and track bars give, with a row of view options above it and the
// page's facts below. Ctrl+0 fits the page to the window, Ctrl+1 shows it 1:1.
class PagePreview : public QWidget {
  Q_OBJECT

 public:
  explicit PagePreview(QWidget* parent = nullptr);

  // The row above the page: the view's switch, and the page's own options
  // beside it.
  QHBoxLayout* Options;
  QCheckBox* ActualSize;       // "1:1": checked, page pixels are screen pixels
  QCheckBox* LightPage;        // the convert button writes the light page while checked
  QDoubleSpinBox* Tolerance;   // the light page's colour tolerance, CIEDE2000
  QLineEdit* Matte;            // "#RRGGBB": what transparency is laid over
  QCheckBox* KeepTransparent;  // fully transparent pixels give cells without a colour
  PageCanvas* Canvas;
  QLabel* Status;  // the page's columns, rows, cells and bytes
  QLabel* ZoomText;
  // "复制页面", Ctrl+C; the page's context menu holds it.
  QAction* CopyPage;
  QMenu* CanvasMenu;

  // The page of these cells at `settings`, with its facts below it; none for
  // no cells.
  void ShowPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                const QString& facts);
  // New facts of the page shown, which stays as it is drawn.
  void ShowFacts(const QString& facts);
  // Sets the light page's check box and tolerance without announcing it.
  void ShowLightPageChoice(bool chosen, double tolerance);
  // Sets the matte and the keep-transparent box without announcing them.
  void ShowTransparencyChoice(TransparencyPolicy transparency);

 signals:
  // The colour of the page pixel pressed or dragged over with the left button.
  void ColorProbed(TColor color);
  // The user checked or cleared the light page, or changed its tolerance.
  void LightPageChosen(bool chosen, double tolerance);
  // The user chose another matte (a complete "#RRGGBB") or checked or cleared
  // the keep-transparent box.
  void TransparencyChosen(TransparencyPolicy transparency);
  // The user asked for the page on the clipboard.
  void CopyRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowZoom();
  void AnnounceLightPageChoice();
  void AnnounceTransparencyChoice();

  // The matte the box last showed or announced whole.
  TColor matte_ = kPageWhite;
};

}  // namespace mosaiku::ui
