/*
 * Holds the form's table to the values written out here: places, captions, track bar ranges, tab
 * order and Alt keys. Further tests cover what is computed for the form: rectangles and font sizes
 * at other resolutions, and the longest text of the labels. The tests only read the table, so
 * their order does not matter. A deliberate change of the form has to be made both in the table
 * and here.
 */
#include <gtest/gtest.h>

#include <set>

#include "mosaiku/rules/FormTable.h"

namespace mosaiku::rules {
namespace {

using enum FormControl;

// The one place the form's pixels are written again: the form as it was
// drawn, so that no edit of the table moves a control unnoticed. The windows'
// tests check their real controls against the table.
TEST(FormTableTest, EveryControlWhereTheFormWasDrawn) {
  const struct {
    FormControl control;
    FormRect place;
    std::string_view caption;
  } drawn[] = {
      {Swatch, {8, 2, 161, 39}, ""},
      {RedLabel, {8, 45, 44, 13}, "Red"},
      {GreenLabel, {58, 45, 53, 13}, "Green"},
      {BlueLabel, {117, 45, 52, 13}, "Blue"},
      {LoadButton, {8, 64, 97, 25}, "加载JPG图片"},
      {CellSizeLabel, {8, 95, 73, 13}, "粗糙值"},
      {CellSizeTrackBar, {1, 114, 168, 33}, ""},
      {SpacingLabel, {8, 153, 61, 13}, "间距值"},
      {SpacingTrackBar, {1, 166, 168, 33}, ""},
      {PaddingLabel, {8, 198, 61, 13}, "宽屏值"},
      {PaddingTrackBar, {1, 217, 168, 33}, ""},
      {ConvertButton, {8, 256, 75, 25}, "转换(&V)"},
      {AboutButton, {89, 256, 75, 25}, "关于(&A)"},
      {PictureBox, {175, 0, 394, 279}, ""},
      {StatusBar, {0, 286, 576, 19}, "『Tavrel』"},
  };
  // The loop below looks up only the controls listed here, so an extra row in the table would show
  // in this count alone.
  ASSERT_EQ(FormTable().size(), std::size(drawn));
  for (const auto& control : drawn) {
    SCOPED_TRACE(static_cast<int>(control.control));
    const FormControlRow& row = FormRow(control.control);
    // Shows that the lookup gave the row of the control asked for, not a neighbour's.
    EXPECT_EQ(row.control, control.control);
    EXPECT_EQ(row.place, control.place);
    EXPECT_EQ(row.caption, control.caption);
    // Touching the edge is allowed: the status bar ends at 0 + 576 = 576 and 286 + 19 = 305,
    // exactly the form's width and height.
    EXPECT_LE(row.place.Right(), kFormWidth);
    EXPECT_LE(row.place.Bottom(), kFormHeight);
  }
  EXPECT_EQ(kFormWidth, 576);
  EXPECT_EQ(kFormHeight, 305);
  EXPECT_EQ(kFirstStatusPanelWidth, 450);
  EXPECT_EQ(kFormFontFace, "MS Sans Serif");
  EXPECT_EQ(kFormFontPixels, 11);
}

TEST(FormTableTest, TrackBarsStepByOneAndTwoWithATickAtEveryValue) {
  const struct {
    FormControl control;
    int minimum, maximum;
  } bars[] = {{CellSizeTrackBar, 1, 50}, {SpacingTrackBar, 0, 10}, {PaddingTrackBar, 0, 10}};
  for (const auto& bar : bars) {
    const FormControlRow& row = FormRow(bar.control);
    EXPECT_EQ(row.kind, ControlKind::TrackBar);
    EXPECT_EQ(row.range.minimum, bar.minimum);
    EXPECT_EQ(row.range.maximum, bar.maximum);
    EXPECT_EQ(row.range.lineStep, 1);
    EXPECT_EQ(row.range.pageStep, 2);
    EXPECT_EQ(row.range.tickEvery, 1);
  }
}

TEST(FormTableTest, TabGoesConvertCellSizeLoadSpacingPaddingAboutAndAltKeysAreInTheCaptions) {
  // The order differs from the one the controls are drawn in, where the load button comes first,
  // so it cannot be read off their places.
  EXPECT_EQ(TabOrder(), (std::vector<FormControl>{ConvertButton, CellSizeTrackBar, LoadButton,
                                                  SpacingTrackBar, PaddingTrackBar, AboutButton}));
  std::set<char> keys;
  for (const FormControlRow& row : FormTable()) {
    // A zero character means no Alt key. An ampersand in such a caption would mark a key that the
    // row does not name.
    if (row.altKey == '\0') {
      EXPECT_EQ(row.caption.find('&'), std::string_view::npos) << row.caption;
      continue;
    }
    EXPECT_NE(row.tabIndex, kNoTabStop);
    // The braces matter: they make a string of two characters, such as "&V". Parentheses would
    // pick the constructor that takes a count and a character, and repeat the letter 38 times.
    EXPECT_NE(row.caption.find(std::string{'&', row.altKey}), std::string_view::npos)
        << row.caption;
    // insert reports false in second when the key is already there, so two controls with the same
    // Alt key fail here.
    EXPECT_TRUE(keys.insert(row.altKey).second) << row.altKey;
  }
  EXPECT_EQ(keys, (std::set<char>{'V', 'A'}));
}

// Left and right edges are rounded, and the width is their difference. The picture box at 144 dpi
// runs from 262.5, rounded to 263, to 569 * 1.5 = 853.5, rounded to 854, so it is 591 wide.
// Rounding place and width apart could break contact: a control at 1 of width 1 would end at 2 + 2
// = 4, while its neighbour at 2 starts at 3.
TEST(FormTableTest, ScalingMovesEdgesSoNeighboursStayNeighbours) {
  const struct {
    FormRect place;
    int dpi;
    FormRect scaled;
  } cases[] = {
      {{8, 64, 97, 25}, 96, {8, 64, 97, 25}},
      {{8, 64, 97, 25}, 144, {12, 96, 146, 38}},  // 105 * 1.5 = 157.5 -> 158
      {{8, 64, 97, 25}, 192, {16, 128, 194, 50}},
      {{1, 114, 168, 33}, 120, {1, 143, 210, 41}},  // 169 * 1.25 = 211.25 -> 211
      {{175, 0, 394, 279}, 144, {263, 0, 591, 419}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaledToDpi(c.place, c.dpi), c.scaled) << c.dpi;
  }
  // Two controls side by side still meet: the convert button's right edge is
  // where a control starting there would start.
  for (const int dpi : {96, 120, 144, 168, 192, 240}) {
    const FormRect left = ScaledToDpi(FormRect{8, 256, 75, 25}, dpi);
    // Starts at 8 + 75 = 83 and fills the six pixels up to the about button at 89.
    const FormRect right = ScaledToDpi(FormRect{83, 256, 6, 25}, dpi);
    EXPECT_EQ(left.Right(), right.left) << dpi;
  }
  EXPECT_EQ(ScaledToDpi(11, 144), 17);  // 16.5, half away from zero
  // Adding a half and cutting off the fraction would give -16 here, so negative values need their
  // own care.
  EXPECT_EQ(ScaledToDpi(-11, 144), -17);
}

// The maxima 50, 10 and 10 are those of the track bars. A wider range there needs a new text here.
// The order of the labels is compared too.
TEST(FormTableTest, TheLabelsLongestTextsAreTheProbesAt255AndTheBarsAtTheirMaximum) {
  std::vector<std::pair<FormControl, std::string>> texts;
  for (const LabelText& label : LongestLabelTexts()) {
    EXPECT_EQ(FormRow(label.label).kind, ControlKind::Label);
    texts.emplace_back(label.label, label.text);
  }
  EXPECT_EQ(texts, (std::vector<std::pair<FormControl, std::string>>{
                       {RedLabel, "Red=255"},
                       {GreenLabel, "Green=255"},
                       {BlueLabel, "Blue=255"},
                       {CellSizeLabel, "粗糙值: 50"},
                       {SpacingLabel, "间距值: 10"},
                       {PaddingLabel, "宽屏值: 10"},
                   }));
}

// Font sizes drop the fraction where ScaledToDpi rounds: at 144 dpi the same 11 pixels give 16
// here and 17 there. The two must not be swapped.
TEST(FormTableTest, TheFaceIsScaledDownToWholePixels) {
  EXPECT_EQ(FontPixelsAtDpi(96), 11);
  EXPECT_EQ(FontPixelsAtDpi(120), 13);  // 13.75
  EXPECT_EQ(FontPixelsAtDpi(144), 16);  // 16.5
  EXPECT_EQ(FontPixelsAtDpi(192), 22);
}

}  // namespace
}  // namespace mosaiku::rules
