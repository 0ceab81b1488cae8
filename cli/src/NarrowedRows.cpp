/*
 * Presents a photo at reduced size: each cell of step_ by step_ pixels becomes a block of drawn_
 * by drawn_ in the colour of its middle pixel.
 */
#include "mosaiku/cli/NarrowedRows.h"

#include "mosaiku/core/HtmlTable.h"

namespace mosaiku::cli {

NarrowedRows::NarrowedRows(RowSource& photo, int step, int drawn)
    : photo_(photo),
      step_(step),
      drawn_(drawn),
      width_(CellCount(photo.Width(), step) * drawn),
      height_(CellCount(photo.Height(), step) * drawn),
      row_(Picture::CreateRgb(width_, 1)) {}

// The result points into the one shared buffer, which a call for another row of cells overwrites.
PictureRow NarrowedRows::Row(int y) {
  const int rowOfCells = y / drawn_;
  if (rowOfCells != rowOfCells_) {
    rowOfCells_ = rowOfCells;
    // With step_ 10 and drawn_ 2, rows 4 and 5 are cell row 2, sampled at photo row 25.
    const int sampleY = rowOfCells * step_ + step_ / 2;
    std::uint8_t* out = row_.Row(0);
    if (sampleY >= photo_.Height()) {
      std::fill_n(out, 3 * static_cast<std::size_t>(width_), std::uint8_t{255});
    } else {
      const PictureRow photoRow = photo_.Row(sampleY);
      for (int x = 0; x < width_; ++x, out += 3) {
        TColor colour = photoRow.picture->Pixel((x / drawn_) * step_ + step_ / 2, photoRow.y);
        if (colour == CLR_INVALID) {
          colour = MakeColor(255, 255, 255);
        }
        out[0] = RedOf(colour);
        out[1] = GreenOf(colour);
        out[2] = BlueOf(colour);
      }
    }
  }
  return {&row_, 0};
}

}  // namespace mosaiku::cli
