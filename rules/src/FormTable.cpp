/*
 * Holds the form's layout as one compile-time table and derives from it the tab order, the longest
 * label texts and, through the scaling functions, places at other resolutions. FormRow finds a row
 * by using the control's enum value as an index, which the static_assert guards, so rows and
 * enumerators have to change together. The scaling works in 64 bits and narrows to int at the end.
 */
#include "mosaiku/rules/FormTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "mosaiku/rules/FormTexts.h"

namespace mosaiku::rules {
namespace {

constexpr TrackBarRange kNoRange{};
constexpr TrackBarRange kCellSizeRange{1, 50, 1, 2, 1};
// The spacing and the padding.
constexpr TrackBarRange kSpacingRange{0, 10, 1, 2, 1};

using C = FormControl;
using K = ControlKind;

// The form as it was drawn: every rectangle, caption, range and key once.
// clang-format off
constexpr std::array kFormTable{
  //             control              kind           place at 96 dpi       caption                range           tab index   Alt key
  FormControlRow{C::Swatch,           K::Swatch,     {8, 2, 161, 39},      "",                    kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::RedLabel,         K::Label,      {8, 45, 44, 13},      "Red",                 kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::GreenLabel,       K::Label,      {58, 45, 53, 13},     "Green",               kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::BlueLabel,        K::Label,      {117, 45, 52, 13},    "Blue",                kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::LoadButton,       K::PushButton, {8, 64, 97, 25},      kLoadButtonCaption,    kNoRange,       2,          '\0'},
  FormControlRow{C::CellSizeLabel,    K::Label,      {8, 95, 73, 13},      kCellSizeCaption,      kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::CellSizeTrackBar, K::TrackBar,   {1, 114, 168, 33},    "",                    kCellSizeRange, 1,          '\0'},
  FormControlRow{C::SpacingLabel,     K::Label,      {8, 153, 61, 13},     kSpacingCaption,       kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::SpacingTrackBar,  K::TrackBar,   {1, 166, 168, 33},    "",                    kSpacingRange,  3,          '\0'},
  FormControlRow{C::PaddingLabel,     K::Label,      {8, 198, 61, 13},     kPaddingCaption,       kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::PaddingTrackBar,  K::TrackBar,   {1, 217, 168, 33},    "",                    kSpacingRange,  4,          '\0'},
  FormControlRow{C::ConvertButton,    K::PushButton, {8, 256, 75, 25},     kConvertButtonCaption, kNoRange,       0,          'V'},
  FormControlRow{C::AboutButton,      K::PushButton, {89, 256, 75, 25},    kAboutButtonCaption,   kNoRange,       5,          'A'},
  FormControlRow{C::PictureBox,       K::PictureBox, {175, 0, 394, 279},   "",                    kNoRange,       kNoTabStop, '\0'},
  FormControlRow{C::StatusBar,        K::StatusBar,  {0, 286, kFormWidth, 19}, kStatusPanelText,  kNoRange,       kNoTabStop, '\0'},
};
// clang-format on

constexpr bool RowsInEnumOrder() {
  // The loop runs over the rows, so an enumerator added to FormControl needs its own row here as
  // well, at the same position.
  for (std::size_t i = 0; i < kFormTable.size(); ++i) {
    if (static_cast<std::size_t>(kFormTable[i].control) != i) {
      return false;
    }
  }
  return true;
}
static_assert(RowsInEnumOrder(), "FormRow indexes the table by FormControl");

}  // namespace

// The span views a constant with static storage, so callers may keep it, and references from
// FormRow, for as long as the program runs.
std::span<const FormControlRow> FormTable() {
  return kFormTable;
}

const FormControlRow& FormRow(FormControl control) {
  return kFormTable[static_cast<std::size_t>(control)];
}

// Rows without a tab stop are left out and the rest sorted by tab index. The table's indexes 0 to
// 5 give the convert button, the cell size bar, the load button, the spacing bar, the padding bar
// and the about button.
std::vector<FormControl> TabOrder() {
  // Pointers into the table, so that sorting moves no rows and leaves the enum order alone.
  std::vector<const FormControlRow*> stops;
  for (const FormControlRow& row : kFormTable) {
    if (row.tabIndex != kNoTabStop) {
      stops.push_back(&row);
    }
  }
  // Emscripten's standard library has no std::ranges::sort.
  std::sort(stops.begin(), stops.end(), [](const FormControlRow* a, const FormControlRow* b) {
    // std::sort does not keep the order of equal elements, so two controls with one tab index
    // would have no settled order.
    return a->tabIndex < b->tabIndex;
  });
  std::vector<FormControl> order;
  for (const FormControlRow* row : stops) {
    order.push_back(row->control);
  }
  return order;
}

std::vector<LabelText> LongestLabelTexts() {
  // White has the largest value in each channel, so one colour serves all three channel labels.
  const TColor white = MakeColor(255, 255, 255);
  // A bar's maximum has at least as many digits as its other positions: 50 for the cell size, 10
  // for the spacing and the padding. Reading it from the table keeps these texts right when a
  // range changes.
  const auto atMaximum = [](FormControl bar, std::string_view caption) {
    return TrackBarLabel(caption, FormRow(bar).range.maximum);
  };
  return {{FormControl::RedLabel, RedLabel(white)},
          {FormControl::GreenLabel, GreenLabel(white)},
          {FormControl::BlueLabel, BlueLabel(white)},
          {FormControl::CellSizeLabel, atMaximum(FormControl::CellSizeTrackBar, kCellSizeCaption)},
          {FormControl::SpacingLabel, atMaximum(FormControl::SpacingTrackBar, kSpacingCaption)},
          {FormControl::PaddingLabel, atMaximum(FormControl::PaddingTrackBar, kPaddingCaption)}};
}

int ScaledToDpi(int length, int dpi) noexcept {
  // Rounded half away from zero, as MulDiv does.
  const std::int64_t scaled = std::int64_t{length} * dpi;
  // Integer division cuts towards zero, so half the divisor is added with the sign of the value. A
  // length of 13 at 144 dpi gives (1872 + 48) / 96 = 20 for the exact 19.5, and -13 gives -20.
  const std::int64_t half = kFormDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kFormDpi : (scaled - half) / kFormDpi);
}

FormRect ScaledToDpi(const FormRect& place, int dpi) noexcept {
  // The edges are scaled and the size is taken as their difference, so controls that share an edge
  // still share it after rounding. A top of 45 and a height of 13 at 120 dpi give edges 56 and 73,
  // a height of 17, where 13 scaled alone would give 16.
  const int left = ScaledToDpi(place.left, dpi);
  const int top = ScaledToDpi(place.top, dpi);
  return {left, top, ScaledToDpi(place.Right(), dpi) - left,
          ScaledToDpi(place.Bottom(), dpi) - top};
}

int FontPixelsAtDpi(int dpi) noexcept {
  // Cut down to whole pixels, not rounded as the lengths are, so the font never comes out larger
  // than its exact scaled size.
  return static_cast<int>(std::int64_t{kFormFontPixels} * dpi / kFormDpi);
}

}  // namespace mosaiku::rules
