#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "ColorSwatch.h"
#include "LightPageMaking.h"
#include "PageCopy.h"
#include "PageExport.h"
#include "PagePreview.h"
#include "PictureBox.h"
#include "PictureLoad.h"
#include "Platform.h"
#include "StatusBar.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/TransparencyPolicy.h"
#include "mosaiku/rules/ClockText.h"
#include "mosaiku/rules/FormTable.h"

namespace mosaiku::ui {

// The program's one window. Each control event runs one handler named after
// the control and the event; every handler is reached through the error-box
// guard, so the handlers themselves just throw.
class TMainFrm : public QWidget {
  Q_OBJECT

 public:
  explicit TMainFrm(Platform& platform, QWidget* parent = nullptr);

  // Controls, named as on the form.
  ColorSwatch* Shape1;
  QLabel* Label1;  // red
  QLabel* Label3;  // green
  QLabel* Label2;  // blue
  QPushButton* btLoad;
  QLabel* lbCellSize;
  QSlider* tbCellSize;
  QLabel* Label5;
  QSlider* TrackBar2;
  QLabel* Label6;
  QSlider* TrackBar3;
  QPushButton* btConvertToHtml;
  QPushButton* Button1;
  PictureBox* Image1;
  StatusBar* StatusBar1;
  QTimer* Timer1;
  // The picture box's context menu, in rules::kPictureBoxMenu's order: the
  // page preview, the load button's load, the copy and the paste.
  QMenu* Image1Menu;
  QAction* PagePreviewAction;
  QAction* LoadPictureAction;
  // "复制页面", Ctrl+C: the page onto the clipboard (in the picture box's menu).
  QAction* CopyPageAction;
  // "粘贴图片", Ctrl+V: the picture on the clipboard loaded (in the picture box's menu).
  QAction* PastePictureAction;
  OpenDialogSettings OpenDialog1;
  // The control a row of the form's table made.
  QWidget* FormWidget(rules::FormControl control) const;

  // How long an export runs before its progress dialog shows, and a watch on
  // its rows (called on the export's thread), for tests to pace it.
  std::chrono::milliseconds ExportProgressDelay{500};
  std::function<void(int rowsWritten)> ExportRowWritten;
  // The same for a load: its progress dialog's delay, and a watch on its rows
  // (called on a decoding thread after each run of rows).
  std::chrono::milliseconds LoadProgressDelay{500};
  std::function<void(int rowsDecoded)> LoadRowsDecoded;

  // The same for a copy of the page: its dialog's delay, and a watch on its
  // merged rows of cells (called on the copy's thread).
  std::chrono::milliseconds CopyProgressDelay{500};
  std::function<void(int rowsMerged)> CopyRowsMerged;
  // The most pixels of the page's picture on the clipboard (tests make it small).
  std::int64_t LargestClipboardPicture = kLargestClipboardPicture;
  // The most bytes a copy has pasted before the window offers a smaller one.
  std::uint64_t LargestPastedCopy = rules::kLargestPastedCopy;

  // True once a picture has been loaded; the export and the probe wait for it.
  bool Loaded = false;
  // The path chosen in the last confirmed open dialog, loaded or not.
  QString FileName;

  // Handlers. They throw; the guard around their connections shows the error.
  void btLoadClick();
  void btConvertToHtmlClick();
  void Button1Click();
  void tbCellSizeChange();
  void TrackBar2Change();
  void TrackBar3Change();
  void Timer1Timer();
  void Image1DblClick();
  // X and Y are the pointer's position in the box, in the window's pixels; on
  // a scaled screen they may hold a fraction, naming one device pixel.
  void Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers, qreal x, qreal y);
  void Image1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal x, qreal y);

  // The load without its dialog: decodes the file while the event loop goes
  // on and shows it, or throws, or is cancelled, and leaves the picture,
  // caption and Loaded as they were.
  void LoadFile(const QString& path);
  // A file chosen by the user, in the open dialog, on the command line or by a
  // drop: it becomes FileName and the dialog's next start, then is loaded.
  void LoadChosenFile(const QString& path);
  // A file to load, as if chosen, once the start-up prompt is answered.
  void LoadAtStart(const QString& path) { startFile_ = path; }
  // Puts the page of the loaded picture and the track bars on the clipboard,
  // made while the event loop goes on, and says so in the status line (and
  // the preview's); nothing before a load or while other work runs.
  void CopyPage();
  // Loads the picture on the clipboard as a chosen file loads: a copied file
  // as that file, a picture's bytes decoded by their content. A clipboard
  // without either changes nothing and says so in the status line; nothing
  // while other work runs.
  void PastePicture();
  // Opens the page preview, or raises the one that is open.
  void OpenPagePreview();
  // The open page preview, if any.
  PagePreview* OpenedPagePreview() const { return preview_; }
  // Makes `picture` the loaded picture, read from `path`, or from `source`.
  void ShowLoadedPicture(Picture picture, const QString& path);
  void ShowLoadedPicture(Picture picture, PictureSource source);
  // The light page chosen in the page preview: written by the convert button
  // and counted in the page's facts while chosen.
  void ChooseLightPage(bool chosen, double tolerance);
  // The tolerance of the light page the convert button writes, or nothing for
  // the page of today.
  std::optional<double> ChosenLightPage() const;
  // The matte and whether fully transparent pixels stay so, chosen in the page
  // preview: a loaded file is loaded again with them (they are applied as it
  // is decoded), and stays as it was, the choice too, when that fails.
  void ChooseTransparency(TransparencyPolicy transparency);
  TransparencyPolicy ChosenTransparency() const { return transparency_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void ShowProbedColor(TColor color);
  // The page the loaded picture and the track bars give, as the tooltip of the
  // convert button and the cell-size track bar; none before a load.
  void ShowPageFacts();
  // The facts as the tooltips of the convert button and the cell-size track bar.
  void ShowFactsInToolTips(const QString& facts);
  // The preview's menu and double-click, and the convert button's hint at them.
  void ConnectPagePreview();
  // The copy's menu entry and Ctrl+C.
  void ConnectCopy();
  // The paste's menu entry and Ctrl+V.
  void ConnectPaste();
  // The picture box's menu of the entries made, in the rules' order.
  void FillImage1Menu();
  // Panel 0 of the status line tells of a copy or a paste.
  void ShowStatusReport(const QString& report);
  // The facts of the light page of the loaded picture and the track bars, or
  // the words that it is being made (and its making started) until it is.
  QString LightPageFacts();
  // The light page made for the loaded picture and the track bars, if it is.
  std::shared_ptr<const LightPageCells> CurrentLightPage() const;
  // The light page as chosen with the track bars' settings.
  LightSettings WantedLightPage() const;
  // The making of the light page announces its progress, its page or its failure.
  void ConnectLightPage();
  // The share of the light page merged so far, in the facts.
  void ShowLightPageProgress(int percentMerged);
  // Stops the light page being made and drops the one made, as the picture changes.
  void ForgetLightPage();
  // The preview just made, beside the main window and clear of its track bars.
  void PlacePreviewBeside();
  // The page of the loaded picture and the track bars, in the preview if one
  // is open, with its facts.
  void ShowPageInPreview(const QString& facts);
  // The cell size, spacing and padding the track bars stand at.
  TableSettings CurrentSettings() const;
  void CentreOnPrimaryScreen();
  void CentreOnceFramed();
  void ForwardToPictureBox(QMouseEvent* event);
  // A photo loaded from a file named Photo.html in the page's folder (or a
  // link to it there) would be replaced by its own page: refused with Error.
  void RefusePageOverThePhoto(const QString& pagePath) const;
  // The load of LoadFile with this transparency; true when the picture was shown.
  bool LoadWith(const PictureSource& source, TransparencyPolicy transparency);
  // Writes the page while the event loop goes on, the controls that act held
  // still meanwhile; what it holds, or nothing when the export was cancelled.
  std::optional<PageFacts> ExportPage(const TableSettings& settings,
                                      std::optional<double> lightTolerance, const QString& path);
  // The status line's words on the copy just put on the clipboard.
  QString CopiedPageStatus(const rules::CopiedPageFacts& copied) const;
  // Runs `work`, which turns the event loop, with the controls that act held
  // still; closing the window meanwhile calls `cancel` and closes the window
  // once the work has ended. True when the window is closing.
  bool RunHoldingControls(const std::function<void()>& cancel, const std::function<void()>& work);
  bool WorkRunning() const { return static_cast<bool>(cancelRunningWork_); }

  template <typename Handler>
  void Guarded(Handler&& handler) noexcept;

  Platform& platform_;
  const int displayDepth_;
  rules::RegionalTimeSettings timeSettings_;
  bool shownBefore_ = false;
  // Centred before the window manager framed the window: centred again, by
  // the frame, once the frame is known.
  bool centreWhenFramed_ = false;
  QString startFile_;
  // Where the loaded picture was read from.
  PictureSource loadedSource_;
  // A press on the picture box's last device pixels reached the window; its
  // drag is handed on to the box until the buttons are released.
  bool forwardingToPictureBox_ = false;
  // Stops the export or load that runs, if any; closing the window calls it.
  std::function<void()> cancelRunningWork_;
  bool closeAfterWork_ = false;
  QPointer<PagePreview> preview_;
  TransparencyPolicy transparency_;
  // The light page: whether it is chosen and at which tolerance; the last one
  // made, with its settings; the settings of the one being made. The making
  // is a member so that its thread has stopped before the picture box goes.
  bool lightPageChosen_ = false;
  double lightTolerance_ = 0;
  std::shared_ptr<const LightPageCells> lightPage_;
  LightSettings lightPageSettings_;
  std::optional<LightSettings> lightPageInMaking_;
  int lightPagePercentMerged_ = 0;
  struct LightPageFailure {
    LightSettings settings;
    QString message;
  };
  std::optional<LightPageFailure> lightPageFailure_;
  std::unique_ptr<LightPageMaking> lightPageMaking_ =
      std::make_unique<LightPageMaking>(DecodeMemoryBudget, platform_.ProcessorCores());
};

}  // namespace mosaiku::ui
