#include "CellMerging.h"

#include <algorithm>

#include "ColourCloseness.h"

namespace mosaiku {
namespace {

constexpr TColor kColourBits = 0x00FFFFFF;

}  // namespace

// A rectangle being grown: the sums of its cells' channels and its colour.
// With a tolerance, growing is optimistic: a new column (or row) is taken
// while its cells lie within the tolerance of the grown rectangle's colour,
// and only then is every cell checked against the final colour, giving back
// the last column (row) until all fit. Checking every cell at every step
// costs the square of the rectangle's size in CIEDE2000 differences, which are most
// of the light page's cost.
class CellMerging::Rectangle {
 public:
  Rectangle(CellMerging& merging, std::span<const TColor> cells, int columns, int column, int row)
      : merging_(merging),
        cells_(cells),
        stride_(columns),
        cell_{column, row, 1, 1, 0},
        transparent_(merging.bandHasTransparentCells_ && IsTransparent(column, row)) {
    Add(column, row, 1, 1, +1);
    cell_.colour = MeanColour();
  }

  // Grows by whole columns to the right, at most up to `widest` columns in
  // all, over cells `isFree` allows.
  template <typename IsFree>
  void GrowRight(int widest, IsFree isFree) {
    while (cell_.columns < widest && isFree(cell_.column + cell_.columns, cell_.row) &&
           TakeIfClose(cell_.column + cell_.columns, cell_.row, 1, 1)) {
      ++cell_.columns;
    }
    while (cell_.columns > 1 && !AllClose()) {
      --cell_.columns;
      Add(cell_.column + cell_.columns, cell_.row, 1, 1, -1);
    }
  }

  // Grows by whole rows downwards, up to `lastRow` (exclusive).
  template <typename IsFree>
  void GrowDown(int lastRow, IsFree isFree) {
    while (cell_.row + cell_.rows < lastRow && RowFree(cell_.row + cell_.rows, isFree) &&
           TakeIfClose(cell_.column, cell_.row + cell_.rows, cell_.columns, 1)) {
      ++cell_.rows;
    }
    while (cell_.rows > 1 && !AllClose()) {
      --cell_.rows;
      Add(cell_.column, cell_.row + cell_.rows, cell_.columns, 1, -1);
    }
  }

  MergedCell Cell() const {
    MergedCell cell = cell_;
    cell.colour = transparent_ ? kTransparentCell : MeanColour();
    return cell;
  }

 private:
  struct Sums {
    std::int64_t red = 0, green = 0, blue = 0, count = 0;
  };

  TColor At(int column, int row) const {
    return cells_[static_cast<std::size_t>(row) * stride_ + column] & kColourBits;
  }

  bool IsTransparent(int column, int row) const {
    return cells_[static_cast<std::size_t>(row) * stride_ + column] == kTransparentCell;
  }

  // Transparent cells merge only with each other, whatever the tolerance.
  bool AllAlike(int column, int row, int width, int height) const {
    for (int y = row; y < row + height; ++y) {
      for (int x = column; x < column + width; ++x) {
        if (IsTransparent(x, y) != transparent_) {
          return false;
        }
      }
    }
    return true;
  }

  template <typename IsFree>
  bool RowFree(int row, IsFree isFree) const {
    for (int x = cell_.column; x < cell_.column + cell_.columns; ++x) {
      if (!isFree(x, row)) {
        return false;
      }
    }
    return true;
  }

  void Add(int column, int row, int width, int height, int sign) {
    for (int y = row; y < row + height; ++y) {
      for (int x = column; x < column + width; ++x) {
        const TColor colour = At(x, y);
        sums_.red += sign * RedOf(colour);
        sums_.green += sign * GreenOf(colour);
        sums_.blue += sign * BlueOf(colour);
        sums_.count += sign;
      }
    }
  }

  TColor MeanColour() const {
    const auto mean = [this](std::int64_t sum) {
      return static_cast<std::uint8_t>((sum + sums_.count / 2) / sums_.count);
    };
    return MakeColor(mean(sums_.red), mean(sums_.green), mean(sums_.blue));
  }

  // Takes the cells when each lies close to the colour of the rectangle grown by them.
  bool TakeIfClose(int column, int row, int width, int height) {
    if (merging_.bandHasTransparentCells_ && !AllAlike(column, row, width, height)) {
      return false;
    }
    if (transparent_) {
      return true;
    }
    if (merging_.rules_.tolerance <= 0) {
      for (int y = row; y < row + height; ++y) {
        for (int x = column; x < column + width; ++x) {
          if (At(x, y) != cell_.colour) {
            return false;
          }
        }
      }
      return true;
    }
    Add(column, row, width, height, +1);
    if (!Close(column, row, width, height, MeanColour())) {
      Add(column, row, width, height, -1);
      return false;
    }
    return true;
  }

  bool AllClose() {
    return transparent_ || merging_.rules_.tolerance <= 0 ||
           Close(cell_.column, cell_.row, cell_.columns, cell_.rows, MeanColour());
  }

  bool Close(int column, int row, int width, int height, TColor colour) {
    for (int y = row; y < row + height; ++y) {
      for (int x = column; x < column + width; ++x) {
        if (!merging_.closeness_->Within(At(x, y), colour)) {
          return false;
        }
      }
    }
    return true;
  }

  CellMerging& merging_;
  std::span<const TColor> cells_;
  int stride_;
  MergedCell cell_;
  const bool transparent_;  // kTransparentCell cells only
  Sums sums_;
};

CellMerging::CellMerging(const MergeRules& rules) : rules_(rules) {
  if (rules_.tolerance > 0) {
    closeness_ = std::make_unique<ColourCloseness>(rules_.tolerance);
  }
}

CellMerging::~CellMerging() = default;

void CellMerging::Merge(std::span<const TColor> cells, int columns, int rows,
                        std::vector<MergedCell>& out) {
  out.clear();
  // Most bands have none, and their merging need not look for them cell by cell.
  bandHasTransparentCells_ = std::find(cells.begin(), cells.end(), kTransparentCell) != cells.end();
  const std::size_t count = static_cast<std::size_t>(columns) * rows;
  covered_.assign(count, 0);
  const auto isCovered = [&](int column, int row) {
    return covered_[static_cast<std::size_t>(row) * columns + column] != 0;
  };
  const auto isFree = [&](int column, int row) { return !isCovered(column, row); };
  const int widest = rules_.acrossColumns ? kWidestMerge : 1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (isCovered(column, row)) {
        continue;
      }
      Rectangle rectangle(*this, cells, columns, column, row);
      rectangle.GrowRight(std::min(widest, columns - column), isFree);
      if (rules_.acrossRows) {
        rectangle.GrowDown(rows, isFree);
      }
      const MergedCell merged = rectangle.Cell();
      for (int y = row; y < row + merged.rows; ++y) {
        std::fill_n(&covered_[static_cast<std::size_t>(y) * columns + column], merged.columns, 1);
      }
      out.push_back(merged);
    }
  }
}

}  // namespace mosaiku
