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

#include "BackgroundWork.h"
#include "ColorSwatch.h"
#include "PagePreview.h"
#include "PictureBox.h"
#include "Platform.h"
#include "StatusBar.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/form/FormModel.h"
#include "mosaiku/form/FormView.h"
#include "mosaiku/loading/TransparencyPolicy.h"
#include "mosaiku/rules/FormTable.h"

namespace mosaiku::ui {

// The program's one window: the Qt view of the form model. It makes the
// controls from the form's table, turns Qt's events into the model's calls,
// shows what the model tells it, runs the model's orders on threads with a
// progress dialog, and paints; every decision is the model's.
class TMainFrm : public QWidget, public form::FormView {
  Q_OBJECT

 public:
  explicit TMainFrm(Platform& platform, QWidget* parent = nullptr);
  ~TMainFrm() override;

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
  // The control a row of the form's table made.
  QWidget* FormWidget(rules::FormControl control) const;

  // How long each kind of held work runs before its progress dialog shows,
  // and a watch on its rows (called on the working thread), for tests to pace
  // it: the rows of an export written, of a load decoded, of a copy merged.
  std::chrono::milliseconds ExportProgressDelay{500};
  std::function<void(int rowsWritten)> ExportRowWritten;
  std::chrono::milliseconds LoadProgressDelay{500};
  std::function<void(int rowsDecoded)> LoadRowsDecoded;
  std::chrono::milliseconds CopyProgressDelay{500};
  std::function<void(int rowsMerged)> CopyRowsMerged;

  // The form this window shows.
  form::FormModel& Model() { return *model_; }
  const form::FormModel& Model() const { return *model_; }
  // The path chosen in the last confirmed open dialog, loaded or not.
  QString FileName() const;
  // What the open dialog starts with next.
  OpenDialogSettings OpenDialog1() const;

  // The controls' events, each handed to the model.
  void btLoadClick() { model_->LoadClicked(); }
  void btConvertToHtmlClick() { model_->ConvertClicked(); }
  void Button1Click() { model_->AboutClicked(); }
  void Timer1Timer() { model_->ClockTicked(); }
  void Image1DblClick() { model_->PictureBoxDoubleClicked(); }
  // X and Y are the pointer's position in the box, in the window's pixels; on
  // a scaled screen they may hold a fraction, naming one device pixel.
  void Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers, qreal x, qreal y);
  void Image1MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, qreal x, qreal y);
  // A file chosen by the user, in the open dialog, on the command line or by a drop.
  void LoadChosenFile(const QString& path);
  // A file to load, as if chosen, once the start-up prompt is answered.
  void LoadAtStart(const QString& path) { startFile_ = path; }
  void CopyPage() { model_->CopyPage(); }
  void PastePicture() { model_->PastePicture(); }
  // Opens the page preview, or raises the one that is open.
  void OpenPagePreview() { model_->MenuChosen(rules::PictureBoxEntry::PagePreview); }
  // The open page preview, if any.
  PagePreview* OpenedPagePreview() const { return preview_; }
  // Shows `picture` as if loaded from `path`.
  void ShowLoadedPicture(Picture picture, const QString& path);
  void ChooseLightPage(bool chosen, double tolerance) {
    model_->LightPageChosen(chosen, tolerance);
  }
  std::optional<double> ChosenLightPage() const { return model_->ChosenLightPage(); }
  void ChooseTransparency(TransparencyPolicy transparency) {
    model_->TransparencyChosen(transparency);
  }
  TransparencyPolicy ChosenTransparency() const { return model_->ChosenTransparency(); }

  // The form's view.
  void SetCaption(const std::string& caption) override;
  void SetControlText(rules::FormControl control, const std::string& text) override;
  void SetToolTip(rules::FormControl control, const std::string& text) override;
  void SetStatusPanel(int panel, const std::string& text) override;
  void HoldActingControls(bool held) override;
  void ShowPicture(std::shared_ptr<const Picture> picture) override;
  void ShowSwatch(TColor color) override;
  void ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) override;
  void AskYesNo(const std::string& caption, const std::string& text, DefaultAnswer defaultAnswer,
                std::function<void(bool yes)> answered) override;
  void ChooseFileToOpen(const form::OpenDialog& dialog,
                        std::function<void(std::optional<std::filesystem::path>)> chosen) override;
  std::optional<std::string> OpenInShell(const std::string& target) override;
  void PutOnClipboard(form::ClipboardPage page) override;
  void ReadClipboardPicture(
      std::function<void(std::optional<form::ClipboardPicture>)> read) override;
  void RunHeldWork(form::WorkOrder order, const std::string& progressLabel,
                   std::function<void(form::WorkOutcome)> done) override;
  void CancelHeldWork() override;
  void StartBackgroundWork(form::WorkOrder order, std::function<void(int percentDone)> progressed,
                           std::function<void(form::WorkOutcome)> done) override;
  void StopBackgroundWork() override;
  void CloseWindow() override;
  void OpenPreview() override;
  void ShowPreviewPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                       const std::string& facts) override;
  void ShowPreviewFacts(const std::string& facts) override;
  void ShowLightPageChoice(bool chosen, double tolerance) override;
  void ShowTransparencyChoice(const TransparencyPolicy& transparency) override;
  rules::RegionalTimeSettings TimeSettings() override;
  rules::TimeOfDay LocalTime() override;
  std::filesystem::path PageFolder() override;
  int DisplayDepth() override;
  int ProcessorCores() override;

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
  // The picture box's menu and Ctrl+C, Ctrl+V.
  void ConnectMenu();
  // The preview, made at the first of the model's calls that feed it.
  PagePreview* Preview();
  // The preview just made, beside the main window and clear of its track bars.
  void PlacePreviewBeside();
  void CentreOnPrimaryScreen();
  void CentreOnceFramed();
  void ForwardToPictureBox(QMouseEvent* event);
  // The delay and the rows' watch of an order's progress dialog.
  std::chrono::milliseconds ProgressDelayOf(const form::WorkOrder& order) const;
  std::function<void(int)> RowsWatchOf(const form::WorkOrder& order) const;

  Platform& platform_;
  bool shownBefore_ = false;
  // Centred before the window manager framed the window: centred again, by
  // the frame, once the frame is known.
  bool centreWhenFramed_ = false;
  QString startFile_;
  // A press on the picture box's last device pixels reached the window; its
  // drag is handed on to the box until the buttons are released.
  bool forwardingToPictureBox_ = false;
  QPointer<PagePreview> preview_;
  bool placePreview_ = false;  // made, and not yet placed and shown
  // The held work's progress while it runs, for CancelHeldWork.
  form::WorkProgress* heldProgress_ = nullptr;
  // Its thread holds what it reads (the order's picture); its news reaches
  // the model only while the model is there.
  BackgroundWork background_;
  std::unique_ptr<form::FormModel> model_;
};

}  // namespace mosaiku::ui
