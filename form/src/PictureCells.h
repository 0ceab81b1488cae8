#pragma once

#include <memory>

#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku::form {

// The cells of the page of today, holding the picture they sample, so that
// the preview may keep drawing them after the form has moved on.
class PictureCells final : public PageCells {
 public:
  PictureCells(std::shared_ptr<const Picture> picture, int cellSize)
      : picture_(std::move(picture)), cells_(*picture_, cellSize) {}
  int Columns() const override { return cells_.Columns(); }
  int Rows() const override { return cells_.Rows(); }
  TColor Colour(int column, int row) const override { return cells_.Colour(column, row); }

 private:
  std::shared_ptr<const Picture> picture_;
  SampledCells cells_;
};

}  // namespace mosaiku::form
