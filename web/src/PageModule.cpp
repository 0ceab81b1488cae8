// The page's own WebAssembly module: the form model under the page's view,
// the form's table for the page to build its controls from, and the drawing
// of the picture box and the preview onto the page's canvases.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "PagePainting.h"
#include "WebView.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/form/DonationPage.h"
#include "mosaiku/form/FormModel.h"
#include "mosaiku/rules/FormTable.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PastedPicture.h"
#include "mosaiku/rules/PictureBoxMenu.h"
#include "mosaiku/rules/PreviewPlacement.h"
#include "mosaiku/rules/PreviewTexts.h"
#include "mosaiku/rules/StretchMapping.h"

namespace mosaiku::web {
namespace {

using emscripten::val;

struct PageForm {
  WebView view;
  form::FormModel model{view};
  // The preview as last drawn, for the probe.
  rules::PreviewPlacement placement;
  PageGeometry geometry;
  std::vector<std::uint32_t> pixels;
};

PageForm& Form() {
  static PageForm form;
  return form;
}

val PixelsOf(std::vector<std::uint32_t>& pixels) {
  return val(emscripten::typed_memory_view(pixels.size() * 4,
                                           reinterpret_cast<unsigned char*>(pixels.data())));
}

val FormTableRows() {
  val rows = val::array();
  for (const rules::FormControlRow& row : rules::FormTable()) {
    val entry = val::object();
    entry.set("control", static_cast<int>(row.control));
    entry.set("kind", static_cast<int>(row.kind));
    entry.set("left", row.place.left);
    entry.set("top", row.place.top);
    entry.set("width", row.place.width);
    entry.set("height", row.place.height);
    entry.set("caption", std::string(row.caption));
    entry.set("minimum", row.range.minimum);
    entry.set("maximum", row.range.maximum);
    entry.set("lineStep", row.range.lineStep);
    entry.set("pageStep", row.range.pageStep);
    entry.set("tickEvery", row.range.tickEvery);
    entry.set("tabIndex", row.tabIndex);
    entry.set("altKey", row.altKey == '\0' ? std::string() : std::string(1, row.altKey));
    rows.call<void>("push", entry);
  }
  return rows;
}

// The names the page's script calls the controls and kinds by.
constexpr std::array<const char*, 15> kControlNames = {
    "Swatch",          "RedLabel",         "GreenLabel",   "BlueLabel",       "LoadButton",
    "CellSizeLabel",   "CellSizeTrackBar", "SpacingLabel", "SpacingTrackBar", "PaddingLabel",
    "PaddingTrackBar", "ConvertButton",    "AboutButton",  "PictureBox",      "StatusBar"};
constexpr std::array<const char*, 6> kKindNames = {"Swatch",   "Label",      "PushButton",
                                                   "TrackBar", "PictureBox", "StatusBar"};
static_assert(kControlNames.size() == static_cast<std::size_t>(rules::FormControl::StatusBar) + 1);
static_assert(kKindNames.size() == static_cast<std::size_t>(rules::ControlKind::StatusBar) + 1);

val Names(const auto& names) {
  val named = val::object();
  for (std::size_t i = 0; i < names.size(); ++i) {
    named.set(names[i], static_cast<int>(i));
  }
  return named;
}

val FormFacts() {
  val facts = val::object();
  facts.set("controls", Names(kControlNames));
  facts.set("kinds", Names(kKindNames));
  facts.set("width", rules::kFormWidth);
  facts.set("height", rules::kFormHeight);
  facts.set("firstStatusPanelWidth", rules::kFirstStatusPanelWidth);
  facts.set("fontFace", std::string(rules::kFormFontFace));
  facts.set("fontPixels", rules::kFormFontPixels);
  facts.set("windowCaption", std::string(rules::kWindowCaption));
  facts.set("applicationTitle", std::string(rules::kApplicationTitle));
  facts.set("swatchHint", std::string(rules::kSwatchHint));
  facts.set("pagePreview", std::string(rules::kPreviewCaption));
  val preview = val::object();
  preview.set("actualSize", std::string(rules::kActualSizeCaption));
  preview.set("actualSizeTip", std::string(rules::kActualSizeHint));
  preview.set("lightPage", std::string(rules::kLightPageCaption));
  preview.set("lightPageTip", std::string(rules::kLightPageHint));
  preview.set("toleranceTip", std::string(rules::kToleranceHint));
  preview.set("toleranceStep", rules::kToleranceStep);
  preview.set("toleranceDecimals", rules::kToleranceDecimals);
  preview.set("largestTolerance", kLargestTolerance);
  preview.set("matte", std::string(rules::kMatteCaption));
  preview.set("matteTip", std::string(rules::kMatteHint));
  preview.set("matteLength", rules::kMatteLength);
  preview.set("keepTransparent", std::string(rules::kKeepTransparentCaption));
  preview.set("keepTransparentTip", std::string(rules::kKeepTransparentHint));
  preview.set("noPhoto", std::string(rules::kNoPhotoLoadedFacts));
  preview.set("actualSizeZoom", std::string(rules::kActualSizeZoomText));
  facts.set("preview", preview);
  val menu = val::array();
  for (const rules::PictureBoxEntry entry : rules::kPictureBoxMenu) {
    val item = val::object();
    item.set("entry", static_cast<int>(entry));
    item.set("text", std::string(rules::PictureBoxEntryText(entry)));
    menu.call<void>("push", item);
  }
  facts.set("menu", menu);
  val longest = val::array();
  for (const rules::LabelText& label : rules::LongestLabelTexts()) {
    val entry = val::object();
    entry.set("control", static_cast<int>(label.label));
    entry.set("text", label.text);
    longest.call<void>("push", entry);
  }
  facts.set("longestLabelTexts", longest);
  facts.set("copyPageMenuEntry", static_cast<int>(rules::PictureBoxEntry::CopyPage));
  val pastedTypes = val::array();
  for (const std::string_view type : rules::kPastedPictureTypes) {
    pastedTypes.call<void>("push", std::string(type));
  }
  facts.set("pastedPictureTypes", pastedTypes);
  return facts;
}

// The model finds what comes with the program (the about page the prompt's
// Yes opens while no maker's address is built in) beside the program's own
// path, which a browser has none of: the page's module gives itself one in its
// files, where an install would put the program.
void StandInProgramPath() {
  std::error_code ignored;
  std::filesystem::create_directories("/proc/self", ignored);
  std::filesystem::create_symlink("/page/bin/mosaiku", "/proc/self/exe", ignored);
}

void Start() {
  StandInProgramPath();
  Form().model.Start({});
}
void LoadClicked() {
  Form().model.LoadClicked();
}
void ConvertClicked() {
  Form().model.ConvertClicked();
}
void AboutClicked() {
  Form().model.AboutClicked();
}
void TrackBarMoved(int control, int position) {
  Form().model.TrackBarMoved(static_cast<rules::FormControl>(control), position);
}
void ClockTicked() {
  Form().model.ClockTicked();
}
void LocaleChanged() {
  Form().model.LocaleChanged();
}
void PictureBoxDoubleClicked() {
  Form().model.PictureBoxDoubleClicked();
}
void MenuChosen(int entry) {
  Form().model.MenuChosen(static_cast<rules::PictureBoxEntry>(entry));
}
void CopyPage() {
  Form().model.CopyPage();
}
void PastePicture() {
  Form().model.PastePicture();
}
void LoadChosenFile(const std::string& name) {
  Form().model.LoadChosenFile(name);
}
// The file the loaded picture came from (empty for none or a pasted one).
std::string LoadedFileName() {
  return Form().model.FileName().string();
}
// What the donation prompt's Yes opens.
std::string DonationAddress() {
  return form::DonationPageAddress();
}
bool TakesDrop() {
  return Form().model.TakesDrop();
}
bool WorkRunning() {
  return Form().model.WorkRunning();
}
void ShellFailed(const std::string& target, const std::string& reason) {
  Form().model.ShellFailed(target, reason);
}
void PreviewClosed() {
  Form().model.PreviewClosed();
}
void LightPageChosen(bool chosen, double tolerance) {
  Form().model.LightPageChosen(chosen, tolerance);
}
// The matte as its box reads: a whole "#RRGGBB" is the new matte, anything
// else (a colour still being typed) leaves the matte as it was.
void TransparencyChosen(const std::string& matteText, bool keepTransparent) {
  TransparencyPolicy transparency = Form().model.ChosenTransparency();
  if (const std::optional<TColor> matte = rules::MatteOfText(matteText)) {
    transparency.matte = *matte;
  }
  transparency.keepTransparent = keepTransparent;
  Form().model.TransparencyChosen(transparency);
}

// The picture box: the picture shown stretched over width x height canvas
// pixels; empty before a picture is shown (the page shows its start-up picture).
val DrawPictureBox(int width, int height) {
  PageForm& form = Form();
  const std::shared_ptr<const Picture> picture = form.view.ShownPicture();
  if (!picture || width <= 0 || height <= 0) {
    return val::null();
  }
  form.pixels.resize(static_cast<std::size_t>(width) * height);
  DrawStretched(*picture, width, height, form.pixels);
  return PixelsOf(form.pixels);
}

// A press or a left-button drag over canvas pixel (i, j) of a picture box
// drawn width x height: the pixel drawn there, as DrawStretched drew it.
void ProbePictureBox(int i, int j, int width, int height) {
  PageForm& form = Form();
  const std::shared_ptr<const Picture> picture = form.view.ShownPicture();
  if (!picture || width <= 0 || height <= 0) {
    return;
  }
  form.model.PictureProbed(picture->Pixel(rules::BoxToPicture(i, picture->Width(), width),
                                          rules::BoxToPicture(j, picture->Height(), height)));
}

// The page's size at `scale` output pixels per page pixel, for the
// preview's scroll bars at 1:1.
val PreviewPageSize(double scale) {
  PageForm& form = Form();
  val size = val::object();
  const std::shared_ptr<const PageCells> cells = form.view.PreviewCells();
  if (!cells) {
    size.set("width", 0);
    size.set("height", 0);
    return size;
  }
  const PageGeometry page =
      GeometryOf(cells->Columns(), cells->Rows(), form.view.PreviewSettings());
  size.set("width", static_cast<double>(rules::ScaledLength(page.pageWidth, scale)));
  size.set("height", static_cast<double>(rules::ScaledLength(page.pageHeight, scale)));
  return size;
}

// The preview's canvas of width x height pixels: fitted, or at `scale`
// scrolled by (scrollX, scrollY); the fitted share as `scale` of the result.
val DrawPreviewCanvas(int width, int height, bool actualSize, double devicePixelRatio,
                      double scrollX, double scrollY, int square) {
  const double scale = devicePixelRatio;
  PageForm& form = Form();
  const std::shared_ptr<const PageCells> cells = form.view.PreviewCells();
  if (!cells || width <= 0 || height <= 0) {
    form.placement = {};
    return val::null();
  }
  form.geometry = GeometryOf(cells->Columns(), cells->Rows(), form.view.PreviewSettings());
  const rules::PixelSize viewport{width, height};
  form.placement =
      actualSize ? rules::ScrolledPlacement(form.geometry, viewport, scale,
                                            {static_cast<int>(scrollX), static_cast<int>(scrollY)})
                 : rules::FitPlacement(form.geometry, viewport);
  form.pixels.resize(static_cast<std::size_t>(width) * height);
  DrawPreview(*cells, form.geometry, form.placement, width, height, square, form.pixels);
  val drawn = val::object();
  drawn.set("pixels", PixelsOf(form.pixels));
  drawn.set("scale", form.placement.view.scale);
  drawn.set("zoom",
            actualSize ? std::string(rules::kActualSizeZoomText)
                       : rules::FittedZoomText(100 * form.placement.view.scale / devicePixelRatio));
  return drawn;
}

// A press or a left-button drag over the preview's canvas pixel (i, j).
void ProbePreview(int i, int j) {
  PageForm& form = Form();
  const std::shared_ptr<const PageCells> cells = form.view.PreviewCells();
  if (!cells) {
    return;
  }
  const std::optional<rules::PagePoint> point = rules::PagePointAt(form.placement, {i, j});
  if (point) {
    form.model.PictureProbed(PagePixel(*cells, form.geometry, point->x, point->y));
  }
}

// The last export's order, for the page to show it made again; a view into
// the module's memory, empty before any export.
val LastExportOrder() {
  static std::string bytes;
  bytes = Form().view.LastExportOrderBytes();
  return val(emscripten::typed_memory_view(bytes.size(),
                                           reinterpret_cast<const unsigned char*>(bytes.data())));
}

void AnswerYesNo(int request, bool yes) {
  Form().view.AnswerYesNo(request, yes);
}
void AnswerFileChosen(int request, val name) {
  Form().view.AnswerFileChosen(
      request, name.isString() ? std::optional<std::string>(name.as<std::string>()) : std::nullopt);
}
void AnswerClipboardRead(int request, val bytes) {
  if (bytes.isNull() || bytes.isUndefined()) {
    Form().view.AnswerClipboardRead(request, std::nullopt);
    return;
  }
  form::ClipboardPicture picture;
  picture.bytes = bytes.as<std::string>();
  Form().view.AnswerClipboardRead(request, std::move(picture));
}
void AnswerWorkProgressed(int request, int percentDone) {
  Form().view.AnswerWorkProgressed(request, percentDone);
}
void AnswerWorkDone(int request, const std::string& outcomeBytes) {
  Form().view.AnswerWorkDone(request, outcomeBytes);
}

}  // namespace
}  // namespace mosaiku::web

EMSCRIPTEN_BINDINGS(mosaiku_page) {
  using namespace mosaiku::web;
  using emscripten::function;
  function("formTable", &FormTableRows);
  function("formFacts", &FormFacts);
  function("start", &Start);
  function("loadClicked", &LoadClicked);
  function("convertClicked", &ConvertClicked);
  function("aboutClicked", &AboutClicked);
  function("trackBarMoved", &TrackBarMoved);
  function("clockTicked", &ClockTicked);
  function("localeChanged", &LocaleChanged);
  function("pictureBoxDoubleClicked", &PictureBoxDoubleClicked);
  function("menuChosen", &MenuChosen);
  function("copyPage", &CopyPage);
  function("pastePicture", &PastePicture);
  function("loadChosenFile", &LoadChosenFile);
  function("takesDrop", &TakesDrop);
  function("loadedFileName", &LoadedFileName);
  function("donationAddress", &DonationAddress);
  function("workRunning", &WorkRunning);
  function("shellFailed", &ShellFailed);
  function("previewClosed", &PreviewClosed);
  function("lightPageChosen", &LightPageChosen);
  function("transparencyChosen", &TransparencyChosen);
  function("drawPictureBox", &DrawPictureBox);
  function("probePictureBox", &ProbePictureBox);
  function("previewPageSize", &PreviewPageSize);
  function("drawPreview", &DrawPreviewCanvas);
  function("probePreview", &ProbePreview);
  function("lastExportOrder", &LastExportOrder);
  function("answerYesNo", &AnswerYesNo);
  function("answerFileChosen", &AnswerFileChosen);
  function("answerClipboardRead", &AnswerClipboardRead);
  function("answerWorkProgressed", &AnswerWorkProgressed);
  function("answerWorkDone", &AnswerWorkDone);
}
