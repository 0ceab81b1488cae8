/*
 * Forwards the form's calls to the page's script object and brings the page's later answers back
 * to the callbacks that wait for them. A request stores its callback under a fresh number before
 * the script is called, and the matching answer takes it out, so a callback that expects one
 * answer runs at most once. Work goes out as serialized bytes and returns as bytes that are
 * decoded here. One held and one background order are tracked by number, with 0 for none.
 */
#include "WebView.h"

#include <emscripten/val.h>

#include <stdexcept>
#include <utility>
#include <variant>

#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/PreviewTexts.h"

namespace mosaiku::web {
namespace {

using emscripten::val;

// The page's script object that shows what the form model says.
val View() {
  // Looked up anew for each call, so no handle to the script object is kept between calls.
  return val::module_property("view");
}

val Bytes(const std::string& bytes) {
  // A view into the module's memory: the page copies it before anything
  // else runs in the module.
  return val(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<const unsigned char*>(bytes.data())));
}

int ControlNumber(rules::FormControl control) {
  return static_cast<int>(control);
}

}  // namespace

WebView::WebView() = default;

// The caption reaches the script as a string of its own, so the caller's text need not outlive the
// call.
void WebView::SetCaption(const std::string& caption) {
  View().call<void>("setCaption", caption);
}

void WebView::SetControlText(rules::FormControl control, const std::string& text) {
  View().call<void>("setControlText", ControlNumber(control), text);
}

void WebView::SetToolTip(rules::FormControl control, const std::string& text) {
  View().call<void>("setToolTip", ControlNumber(control), text);
}

void WebView::SetStatusPanel(int panel, const std::string& text) {
  View().call<void>("setStatusPanel", panel, text);
}

void WebView::HoldActingControls(bool held) {
  View().call<void>("holdActingControls", held);
}

void WebView::ShowPicture(std::shared_ptr<const Picture> picture) {
  // Only a flag goes to the script. The picture is stored first, so a script that draws at once
  // through ShownPicture finds the new one.
  picture_ = std::move(picture);
  View().call<void>("showPicture", picture_ != nullptr);
}

void WebView::ShowSwatch(TColor color) {
  // The swatch shows the invalid colour as black.
  const TColor shown = color == CLR_INVALID ? MakeColor(0, 0, 0) : color;
  View().call<void>("showSwatch", RedOf(shown), GreenOf(shown), BlueOf(shown));
}

void WebView::ShowMessage(const std::string& caption, const std::string& text,
                          form::MessageIcon icon) {
  View().call<void>("showMessage", caption, text, icon == form::MessageIcon::Error);
}

void WebView::AskYesNo(const std::string& caption, const std::string& text,
                       form::DefaultAnswer defaultAnswer, std::function<void(bool yes)> answered) {
  // One counter serves questions, dialogs, clipboard reads and work, so a number is not shared
  // between kinds. It starts at 1, which leaves 0 free to mean no work.
  const int request = nextRequest_++;
  questions_[request] = std::move(answered);
  View().call<void>("askYesNo", request, caption, text, defaultAnswer == form::DefaultAnswer::Yes);
}

void WebView::ChooseFileToOpen(const form::OpenDialog& dialog,
                               std::function<void(std::optional<std::filesystem::path>)> chosen) {
  const int request = nextRequest_++;
  openDialogs_[request] = std::move(chosen);
  // The endings of all filters go into one flat list; which filter an ending came from is not
  // passed on.
  val endings = val::array();
  for (const rules::FileFilter& filter : dialog.filters) {
    for (const std::string& ending : filter.Endings) {
      endings.call<void>("push", ending);
    }
  }
  View().call<void>("chooseFileToOpen", request, endings);
}

std::optional<std::string> WebView::OpenInShell(const std::string& target) {
  const val refusal = View().call<val>("openInShell", target);
  // Null or undefined from the script means the target was not refused; any other value is read as
  // the text of the refusal.
  if (refusal.isNull() || refusal.isUndefined()) {
    return std::nullopt;
  }
  return refusal.as<std::string>();
}

void WebView::PutOnClipboard(form::ClipboardPage page) {
  // The page is taken by value, so the PNG bytes stay in place for the whole script call that
  // views them.
  View().call<void>("putOnClipboard", page.html, Bytes(page.png));
}

void WebView::ReadClipboardPicture(
    std::function<void(std::optional<form::ClipboardPicture>)> read) {
  const int request = nextRequest_++;
  clipboardReads_[request] = std::move(read);
  View().call<void>("readClipboardPicture", request);
}

int WebView::StartWork(const form::WorkOrder& order, bool held, const std::string& progressLabel,
                       Work work) {
  const int request = nextRequest_++;
  // The callbacks are stored before the script hears of the order, so an answer finds them however
  // soon it comes.
  work_[request] = std::move(work);
  // Serializing also updates sent_: a picture written whole here is named only by its id in the
  // next order. The bytes must therefore reach the worker, and in the order they were made.
  const std::string bytes = OrderBytes(order, sent_);
  // An export is saved under its page's name; the size of the page of today
  // lets the saving refuse at once a page the browser cannot hold (a light
  // page is smaller, and is measured as it is written).
  val save = val::null();
  // Other kinds of order leave save null. The kept copy of an export also keeps its picture alive
  // until the next export replaces it.
  if (const auto* exportOrder = std::get_if<form::ExportOrder>(&order)) {
    lastExport_ = *exportOrder;
    save = val::object();
    save.set("name", exportOrder->path.filename().string());
    if (!exportOrder->lightTolerance && exportOrder->picture) {
      // The script's numbers are doubles, which hold whole byte counts exactly up to 2^53. The
      // field is left out for a light page or an order without a picture.
      save.set("pageBytes", static_cast<double>(FactsOfPage(exportOrder->picture->Width(),
                                                            exportOrder->picture->Height(),
                                                            exportOrder->settings)
                                                    .bytes));
    }
  }
  View().call<void>("startWork", request, Bytes(bytes), held, progressLabel, save);
  return request;
}

void WebView::RunHeldWork(form::WorkOrder order, const std::string& progressLabel,
                          std::function<void(form::WorkOutcome)> done) {
  // Held work reports no progress here, so its progress callback is empty and AnswerWorkProgressed
  // has to test for that.
  heldWork_ = StartWork(order, true, progressLabel, {nullptr, std::move(done)});
}

void WebView::CancelHeldWork() {
  // The entry stays in work_ after a cancel, unlike in StopBackgroundWork, so an outcome that the
  // page still reports reaches the callback and clears heldWork_.
  if (heldWork_ != 0) {
    View().call<void>("cancelWork", heldWork_);
  }
}

void WebView::StartBackgroundWork(form::WorkOrder order,
                                  std::function<void(int percentDone)> progressed,
                                  std::function<void(form::WorkOutcome)> done) {
  // Only the newest background order is announced.
  StopBackgroundWork();
  backgroundWork_ = StartWork(order, false, "", {std::move(progressed), std::move(done)});
}

void WebView::StopBackgroundWork() {
  if (backgroundWork_ != 0) {
    View().call<void>("cancelWork", backgroundWork_);
    // With the entry gone, a late progress or outcome for this number finds nothing and is
    // dropped, even if the worker had already finished.
    work_.erase(backgroundWork_);
    backgroundWork_ = 0;
  }
}

void WebView::CloseWindow() {
  View().call<void>("closeWindow");
}

void WebView::OpenPreview() {
  View().call<void>("openPreview");
}

void WebView::ShowPreviewPage(std::shared_ptr<const PageCells> cells, const TableSettings& settings,
                              const std::string& facts) {
  // Null cells are kept as they are and tell the script that there is no page to show. The
  // settings are copied, so later changes by the caller do not alter what is drawn.
  previewCells_ = std::move(cells);
  previewSettings_ = settings;
  View().call<void>("showPreviewPage", previewCells_ != nullptr, facts);
}

void WebView::ShowPreviewFacts(const std::string& facts) {
  View().call<void>("showPreviewFacts", facts);
}

void WebView::ShowLightPageChoice(bool chosen, double tolerance) {
  View().call<void>("showLightPageChoice", chosen, tolerance);
}

void WebView::ShowTransparencyChoice(const TransparencyPolicy& transparency) {
  View().call<void>("showTransparencyChoice", rules::MatteText(transparency.matte),
                    transparency.keepTransparent);
}

rules::RegionalTimeSettings WebView::TimeSettings() {
  const val settings = View().call<val>("timeSettings");
  rules::RegionalTimeSettings regional;
  regional.LeadingZero = settings["leadingZero"].as<bool>();
  regional.TwelveHour = settings["twelveHour"].as<bool>();
  regional.DesignatorBefore = settings["designatorBefore"].as<bool>();
  regional.Separator = settings["separator"].as<std::string>();
  regional.AmText = settings["am"].as<std::string>();
  regional.PmText = settings["pm"].as<std::string>();
  return regional;
}

rules::TimeOfDay WebView::LocalTime() {
  const val time = View().call<val>("localTime");
  return {time["hour"].as<int>(), time["minute"].as<int>(), time["second"].as<int>()};
}

std::filesystem::path WebView::PageFolder() {
  return View().call<std::string>("pageFolder");
}

int WebView::DisplayDepth() {
  return View().call<int>("displayDepth");
}

int WebView::ProcessorCores() {
  // The worker runs without threads of its own.
  return 1;
}

std::string WebView::LastExportOrderBytes() {
  // Serialized again because the worker may hold another picture by now: the order names the
  // picture by id if it is still the held one, and carries it whole otherwise. Before the first
  // export the result is an empty string.
  return lastExport_ ? OrderBytes(*lastExport_, sent_) : std::string();
}

void WebView::AnswerYesNo(int request, bool yes) {
  const auto question = questions_.find(request);
  if (question == questions_.end()) {
    return;
  }
  // Moved out and erased before the call, because the callback may ask again and change the map. A
  // second answer with the same number is then ignored.
  auto answered = std::move(question->second);
  questions_.erase(question);
  answered(yes);
}

void WebView::AnswerFileChosen(int request, std::optional<std::string> name) {
  const auto dialog = openDialogs_.find(request);
  if (dialog == openDialogs_.end()) {
    return;
  }
  auto chosen = std::move(dialog->second);
  openDialogs_.erase(dialog);
  // No name means that nothing was chosen, and the callback hears of it as nullopt instead of
  // being left waiting.
  if (name) {
    chosen(std::filesystem::path(*name));
  } else {
    chosen(std::nullopt);
  }
}

void WebView::AnswerClipboardRead(int request, std::optional<form::ClipboardPicture> picture) {
  const auto reading = clipboardReads_.find(request);
  if (reading == clipboardReads_.end()) {
    return;
  }
  // The read callback leaves the map first, so it can start another clipboard read from within
  // itself.
  auto read = std::move(reading->second);
  clipboardReads_.erase(reading);
  read(std::move(picture));
}

void WebView::AnswerWorkProgressed(int request, int percentDone) {
  const auto work = work_.find(request);
  if (work != work_.end() && work->second.progressed) {
    work->second.progressed(percentDone);
  }
}

void WebView::AnswerWorkDone(int request, const std::string& outcomeBytes) {
  const auto work = work_.find(request);
  if (work == work_.end()) {
    return;  // a background order replaced since
  }
  auto done = std::move(work->second.done);
  work_.erase(work);
  // The number is cleared before the callback runs, so work started inside the callback is not
  // wiped out afterwards. If it were left set, a later cancel would name finished work.
  if (request == heldWork_) {
    heldWork_ = 0;
  }
  if (request == backgroundWork_) {
    backgroundWork_ = 0;
  }
  form::WorkOutcome outcome;
  // A message that cannot be decoded becomes a failed outcome with the decoder's text, so the
  // callback still runs and whoever waits for the work is released.
  try {
    outcome = OutcomeFromBytes(outcomeBytes);
  } catch (const std::exception& broken) {
    outcome.status = form::WorkOutcome::Status::Failed;
    outcome.failure = broken.what();
  }
  done(std::move(outcome));
}

}  // namespace mosaiku::web
