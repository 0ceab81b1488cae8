#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "mosaiku/core/Color.h"

namespace mosaiku {

class ColourCloseness;

// A rectangle of cells drawn as one, in the colour it is drawn in.
struct MergedCell {
  int column = 0;
  int row = 0;  // within its band
  int columns = 1;
  int rows = 1;
  TColor colour = 0;  // 0x00BBGGRR
};

// How far the cells of a band may merge.
struct MergeRules {
  double tolerance = 0;       // CIEDE2000; 0: equal colours only
  bool acrossColumns = true;  // false with cellspacing: a gap lies between any two cells
  bool acrossRows = true;
};

// Covers a band of cells with rectangles, left to right, top to bottom: each
// rectangle starts at the first cell not yet covered, grows to the right as
// far as it may, then down. A rectangle may grow while every cell it covers
// lies within the tolerance of its colour, the mean of its cells' sRGB values
// (the arithmetic mean of each 8-bit channel, rounded to the nearest integer,
// halves up). Without a tolerance only equal colours merge. Transparent cells
// (kTransparentCell) merge only with each other, into a transparent cell.
class CellMerging {
 public:
  explicit CellMerging(const MergeRules& rules);
  ~CellMerging();
  CellMerging(const CellMerging&) = delete;
  CellMerging& operator=(const CellMerging&) = delete;

  // `cells` holds rows x columns colours, row by row (the top byte is ignored
  // but in kTransparentCell).
  // The rectangles come out in the order the page writes them.
  void Merge(std::span<const TColor> cells, int columns, int rows, std::vector<MergedCell>& out);

  // HTML caps colspan at 1000.
  static constexpr int kWidestMerge = 1000;

 private:
  class Rectangle;

  MergeRules rules_;
  std::unique_ptr<ColourCloseness> closeness_;  // only with a tolerance
  std::vector<std::uint8_t> covered_;
  bool bandHasTransparentCells_ = false;
};

}  // namespace mosaiku
