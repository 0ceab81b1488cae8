#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "mosaiku/core/Color.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/form/FormView.h"
#include "mosaiku/form/WorkOrder.h"
#include "mosaiku/loading/TransparencyPolicy.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/PictureBoxMenu.h"

namespace mosaiku::form {

// How long a copy's or a paste's report stays in the status line's first
// panel, in clock ticks (seconds); a new picture ends it sooner.
inline constexpr int kStatusReportTicks = 15;

// The form of the program's window, free of any toolkit: what it holds (the
// picture loaded and where from, the track bars' settings, the work running,
// the light page and transparency chosen) and what it does on each of the
// user's acts. Every front end turns its events into these calls and shows
// what the model tells its view; no front end decides what is decided here.
// Every call is guarded: an error shows in the error box through the view and
// never leaves the model.
class FormModel {
 public:
  explicit FormModel(FormView& view);
  ~FormModel();
  FormModel(const FormModel&) = delete;
  FormModel& operator=(const FormModel&) = delete;

  // The donation prompt, then `picture` (none when empty) loaded as a chosen file.
  void Start(const std::filesystem::path& picture);

  // The user's acts.
  void LoadClicked();
  void ConvertClicked();
  void AboutClicked();
  void TrackBarMoved(rules::FormControl trackBar, int position);
  void ClockTicked();
  void LocaleChanged();
  // The colour under the pointer, as the picture box (or the preview) shows
  // it, pressed or dragged over with the left button.
  void PictureProbed(TColor color);
  void PictureBoxDoubleClicked();
  void MenuChosen(rules::PictureBoxEntry entry);
  void CopyPage();
  void PastePicture();
  // A file chosen by the user anywhere (a drop, the command line, a copied file).
  void LoadChosenFile(const std::filesystem::path& path);
  // A picture loaded by other means than the model's own load (a test's),
  // shown as a load shows it.
  void PictureLoaded(std::shared_ptr<const Picture> picture, const PictureSource& source);
  // Whether a drop would be taken now.
  bool TakesDrop() const;
  // True when the window may close now; during work the work is stopped and
  // the view is told to close once it has.
  bool CloseAsked();
  void ShellFailed(const std::string& target, const std::string& reason);

  // The preview's acts.
  void PreviewClosed();
  void LightPageChosen(bool chosen, double tolerance);
  void TransparencyChosen(const TransparencyPolicy& transparency);

  // The most pixels of the page's picture on the clipboard, and the most
  // bytes a copy may have pasted before a smaller one is offered (tests make
  // them small).
  void SetCopyLimits(std::int64_t largestPicture, std::uint64_t largestPasted);

  // What the model holds, for the views' painting and for tests.
  bool Loaded() const;
  const std::filesystem::path& FileName() const;
  std::shared_ptr<const Picture> CurrentPicture() const;
  TableSettings CurrentSettings() const;
  bool WorkRunning() const;
  std::optional<double> ChosenLightPage() const;
  TransparencyPolicy ChosenTransparency() const;
  bool PreviewOpen() const;
  // The light page made for the picture and the track bars, while chosen.
  std::shared_ptr<const LightPageCells> CurrentLightPage() const;

 private:
  struct State;
  // Shared with the continuations handed to the view, which hold it weakly:
  // an answer that comes after the model has gone changes nothing.
  std::shared_ptr<State> state_;
};

}  // namespace mosaiku::form
