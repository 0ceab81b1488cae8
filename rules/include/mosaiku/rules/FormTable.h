#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mosaiku::rules {

// The main form's controls, in the order the form lists them (and the order a
// window stacks them in).
enum class FormControl {
  Swatch,
  RedLabel,
  GreenLabel,
  BlueLabel,
  LoadButton,
  CellSizeLabel,
  CellSizeTrackBar,
  SpacingLabel,
  SpacingTrackBar,
  PaddingLabel,
  PaddingTrackBar,
  ConvertButton,
  AboutButton,
  PictureBox,
  StatusBar,
};

enum class ControlKind { Swatch, Label, PushButton, TrackBar, PictureBox, StatusBar };

// A rectangle in the form's client area, in pixels at 96 dots per inch.
struct FormRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const noexcept { return left + width; }
  int Bottom() const noexcept { return top + height; }
  friend bool operator==(const FormRect&, const FormRect&) = default;
};

// A track bar's range, the steps of its arrow and page keys, and its ticks.
struct TrackBarRange {
  int minimum = 0;
  int maximum = 0;
  int lineStep = 0;
  int pageStep = 0;
  int tickEvery = 0;
};

struct FormControlRow {
  FormControl control;
  ControlKind kind;
  FormRect place;
  // What the control shows at start, UTF-8; a push button's "&" marks its Alt key.
  std::string_view caption;
  TrackBarRange range;  // a track bar's; zero for the others
  int tabIndex;         // its place in the keyboard order; kNoTabStop when Tab passes it by
  char altKey;          // the letter Alt presses it with; '\0' for none
};

inline constexpr int kNoTabStop = -1;

// The form's client area at 96 dots per inch.
inline constexpr int kFormWidth = 576;
inline constexpr int kFormHeight = 305;
// Where the status bar's first panel ends; the clock's panel fills the rest.
inline constexpr int kFirstStatusPanelWidth = 450;
// The form's face, "MS Sans Serif" at 8 points: 11 pixels at 96 dots per inch.
inline constexpr std::string_view kFormFontFace = "MS Sans Serif";
inline constexpr int kFormFontPixels = 11;
// The dots per inch the table's pixels are at.
inline constexpr int kFormDpi = 96;

// Every control of the form, each once, in FormControl's order.
std::span<const FormControlRow> FormTable();
const FormControlRow& FormRow(FormControl control);
// The tab stops in their keyboard order.
std::vector<FormControl> TabOrder();

// The longest texts the labels come to show: the probe's at 255, the track
// bars' at their maximum. A face chosen for the form must fit them.
struct LabelText {
  FormControl label;
  std::string text;
};
std::vector<LabelText> LongestLabelTexts();

// A length of the table at `dpi`, rounded to the nearest pixel.
int ScaledToDpi(int length, int dpi) noexcept;
// A rectangle of the table at `dpi`: its edges are scaled, so controls that
// touch at 96 dots per inch still touch and none grows into its neighbour.
FormRect ScaledToDpi(const FormRect& place, int dpi) noexcept;
// The form's face in pixels at `dpi`, rounded down: a face rounded up grows
// faster than the labels that hold its texts ("Green=255" would be cut).
int FontPixelsAtDpi(int dpi) noexcept;

}  // namespace mosaiku::rules
