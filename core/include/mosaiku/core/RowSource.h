#pragma once

#include "mosaiku/core/Picture.h"

namespace mosaiku {

// One row of pixels: read them with picture->Pixel(x, y).
struct PictureRow {
  const Picture* picture;
  int y;
};

// Copies row `from` into row `y` of `to`, a picture of its width, format and
// mask (or none), the mask included.
void CopyPictureRow(const PictureRow& from, Picture& to, int y) noexcept;

// The rows a reader asks for: first, first + step, first + 2 step, ...
struct RowSelection {
  int first = 0;
  int step = 1;
};

// A picture handed over row by row, top to bottom, so that a page can be
// written while the picture is still being decoded.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Row y, 0 <= y < Height(); y never decreases from one call to the next.
  // The row stays readable until the next call.
  virtual PictureRow Row(int y) = 0;
  // Told at most once, before the first row, that only these rows will be
  // asked for, so that a source may start on them ahead of the asking.
  virtual void Expect(RowSelection /*wanted*/) {}
  // Called once the page has all the rows it needs. A source that decodes as
  // it goes checks the rest of its data here, and throws if it is damaged.
  virtual void Finish() {}
};

// A picture held whole in memory, as a row source.
class WholePictureRows final : public RowSource {
 public:
  explicit WholePictureRows(const Picture& picture) : picture_(picture) {}
  int Width() const override { return picture_.Width(); }
  int Height() const override { return picture_.Height(); }
  PictureRow Row(int y) override { return {&picture_, y}; }

 private:
  const Picture& picture_;
};

}  // namespace mosaiku
