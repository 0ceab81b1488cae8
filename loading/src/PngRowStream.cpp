#include "PngRowStream.h"

#include "PngDecompressor.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

PngRowStream::PngRowStream(LargeBuffer file)
    : file_(std::move(file)),
      decompressor_(std::make_unique<PngDecompressor>(file_, DecodeMemoryBudget())),
      row_(Picture::CreateRgb(decompressor_->Width(), 1)) {}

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

void PngRowStream::DecodeThrough(int y) {
  std::uint8_t* const row[] = {row_.Row(0)};
  for (; rowsDecoded_ <= y; ++rowsDecoded_) {
    decompressor_->ReadRows(row);
  }
}

}  // namespace mosaiku
