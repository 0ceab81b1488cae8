#include "mosaiku/loading/JpegRowStream.h"

#include "JpegDecompressor.h"

namespace mosaiku {

JpegRowStream::JpegRowStream(const std::filesystem::path& path, int displayDepth)
    : JpegRowStream(ReadWholeFile(path), displayDepth, DecodeMemoryBudget()) {}

JpegRowStream::JpegRowStream(LargeBuffer file, int displayDepth, std::size_t memoryBudget)
    : file_(std::move(file)),
      decompressor_(std::make_unique<JpegDecompressor>(file_, displayDepth, memoryBudget)),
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
  // The last row is read, not skipped: libjpeg takes a skip to the end as the
  // end of the data, and would not read the markers after it as a load does.
  DecodeThrough(Height() - 1);
  decompressor_->Finish();
}

void JpegRowStream::DecodeThrough(int y) {
  if (rowsDecoded_ > y) {
    return;
  }
  decompressor_->SkipRows(y - rowsDecoded_);
  std::uint8_t* const row[] = {row_.Row(0)};
  decompressor_->ReadRows(row);
  rowsDecoded_ = y + 1;
}

}  // namespace mosaiku
