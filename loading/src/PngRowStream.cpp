/*
 * Streams a PNG through a picture one row high: each request moves the decompressor forward to the
 * wanted row, overwriting the row before. Callers therefore ask for rows from the top down and use
 * each before asking for the next.
 */
#include "PngRowStream.h"

#include <stdexcept>

#include "PngDecompressor.h"

namespace mosaiku {

namespace {

// Passes the decompressor through so that the check runs inside the initialiser list, before the
// row picture is made.
std::unique_ptr<PngDecompressor> NotInterlaced(std::unique_ptr<PngDecompressor> decompressor) {
  if (decompressor->Interlaced()) {
    throw std::invalid_argument("an interlaced PNG cannot be read row by row");
  }
  return decompressor;
}

}  // namespace

PngRowStream::PngRowStream(LargeBuffer file, std::size_t memoryBudget,
                           const TransparencyPolicy& transparency)
    : file_(std::move(file)),
      decompressor_(
          NotInterlaced(std::make_unique<PngDecompressor>(file_, memoryBudget, transparency))),
      row_(decompressor_->CreatePicture(decompressor_->Width(), 1)) {}

PngRowStream::~PngRowStream() = default;

int PngRowStream::Width() const {
  return decompressor_->Width();
}
int PngRowStream::Height() const {
  return decompressor_->Height();
}

ColourDescription PngRowStream::Colour() const {
  return decompressor_->Colour();
}

PictureRow PngRowStream::Row(int y) {
  DecodeThrough(y);
  return {&row_, 0};
}

void PngRowStream::Finish() {
  DecodeThrough(Height() - 1);
  decompressor_->Finish();
}

// After row 4 rowsDecoded_ is 5, so asking for row 7 reads 5, 6 and 7 and leaves 7 in row_; asking
// for 7 again reads nothing.
void PngRowStream::DecodeThrough(int y) {
  for (; rowsDecoded_ <= y; ++rowsDecoded_) {
    decompressor_->ReadRows(row_, 0, 1);
  }
}

}  // namespace mosaiku
