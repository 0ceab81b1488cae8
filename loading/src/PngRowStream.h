#pragma once

#include <cstddef>
#include <memory>

#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/ColourDescription.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

class PngDecompressor;

// A PNG that is not interlaced, decoded row by row as a page writer asks for
// the rows: the rows DecodePicture would give, and the same errors, the
// header's when the stream opens and the data's when the row or the end is
// reached. An interlaced file is refused as the stream opens: libpng hands
// out its rows only pass by pass, never whole one at a time.
class PngRowStream final : public RowSource {
 public:
  PngRowStream(LargeBuffer file, std::size_t memoryBudget,
               const TransparencyPolicy& transparency = {});
  ~PngRowStream() override;

  int Width() const override;
  int Height() const override;
  PictureRow Row(int y) override;

  // What the file says about the colour space of the rows' values.
  ColourDescription Colour() const;

  // Decodes the rows nobody asked for and the chunks after them, so that
  // damage anywhere fails the stream as it fails a load.
  void Finish() override;

 private:
  void DecodeThrough(int y);

  LargeBuffer file_;  // first: libpng reads from it until the end
  std::unique_ptr<PngDecompressor> decompressor_;
  Picture row_;
  int rowsDecoded_ = 0;
};

}  // namespace mosaiku
