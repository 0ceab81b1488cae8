#pragma once

#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"

namespace mosaiku::cli {

// A photo's rows as a page samples them every `step` pixels, each sample
// spread over `drawn` x `drawn` pixels: the page of this source at cell size
// `drawn` has the cells of the photo's page at cell size `step`, drawn
// `drawn` pixels wide (--max-width). A sample outside the photo (a partly
// covered last column or row) is white, as the page draws it. Rows are read
// from `photo` only where a sample lies, in order.
class NarrowedRows final : public RowSource {
 public:
  NarrowedRows(RowSource& photo, int step, int drawn);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  PictureRow Row(int y) override;
  void Finish() override { photo_.Finish(); }

 private:
  RowSource& photo_;
  const int step_;
  const int drawn_;
  const int width_;
  const int height_;
  Picture row_;
  int rowOfCells_ = -1;  // the row of cells row_ holds
};

}  // namespace mosaiku::cli
