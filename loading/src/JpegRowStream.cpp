#include "mosaiku/loading/JpegRowStream.h"

#include "JpegDecompressor.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

JpegRowStream::JpegRowStream(const std::filesystem::path& path, int displayDepth)
    : JpegRowStream(ReadWholeFile(path), displayDepth) {}

JpegRowStream::JpegRowStream(LargeBuffer file, int displayDepth)
    : file_(std::move(file)),
      decompressor_(std::make_unique<JpegDecompressor>(file_, displayDepth, DecodeMemoryBudget())),
      row_(decompressor_->NewPicture(1)) {}

JpegRowStream::~JpegRowStream() = default;

int JpegRowStream::Width() const {
  return decompressor_->Width();
}
int JpegRowStream::Height() const {
  return decompressor_->Height();
}

const ColourDescription& JpegRowStream::Colour() const {
  return decompressor_->Colour();
}

PictureRow JpegRowStream::Row(int y) {
  DecodeThrough(y);
  return {&row_, 0};
}

void JpegRowStream::Finish() {
  DecodeThrough(Height() - 1);
  decompressor_->Finish();
}

void JpegRowStream::DecodeThrough(int y) {
  // Every row is decoded, skipped ones too: the dithering of palette output
  // carries from row to row, so skipping would change the rows that follow.
  std::uint8_t* const row[] = {row_.Row(0)};
  for (; rowsDecoded_ <= y; ++rowsDecoded_) {
    decompressor_->ReadRows(row);
  }
}

}  // namespace mosaiku
