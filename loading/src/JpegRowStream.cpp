#include "mosaiku/loading/JpegRowStream.h"

#include <algorithm>
#include <exception>

#include "JpegDecompressor.h"
#include "JpegLowerRows.h"

namespace mosaiku {
namespace {

// Below this many rows a second thread costs more than it saves.
constexpr int kLeastRowsToSplit = 512;
// The lower part's rows wait in memory until the page reaches them.
constexpr std::size_t kMostLowerPartBytes = std::size_t{64} << 20;

// Where the lower part starts, as a share of the height. Both decoders read
// the coded data of the upper part; the upper one also decodes its wanted
// blocks of rows fully, the lower one those of the rest. With reading a row of
// blocks and decoding it fully costing about the same (quality 90, 4:4:4 or
// 4:2:0), and a share f of the rows of blocks holding a wanted row, the two
// end together when the upper part is (1 + f) / (1 + 2 f) of the picture.
double UpperShare(int step, int rowsPerBlockRow) {
  const double decodedShare = std::min(1.0, double(rowsPerBlockRow) / double(step));
  return (1 + decodedShare) / (1 + 2 * decodedShare);
}

}  // namespace

JpegRowStream::JpegRowStream(const std::filesystem::path& path, int displayDepth)
    : JpegRowStream(ReadWholeFile(path), displayDepth, DecodeMemoryBudget()) {}

JpegRowStream::JpegRowStream(LargeBuffer file, int displayDepth, std::size_t memoryBudget,
                             SecondCore secondCore)
    : file_(std::move(file)),
      displayDepth_(displayDepth),
      memoryBudget_(memoryBudget),
      secondCore_(secondCore),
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

void JpegRowStream::Expect(RowSelection wanted) {
  if (secondCore_ != SecondCore::Used || DecodesInTwoParts() || decompressor_->RowsDone() > 0 ||
      Height() < kLeastRowsToSplit || !decompressor_->RowsStandAlone()) {
    return;
  }
  const double share = UpperShare(wanted.step, decompressor_->RowsPerBlockRow());
  const int middle = static_cast<int>(share * Height());
  // The first wanted row at or after the middle.
  const int start =
      middle <= wanted.first
          ? wanted.first
          : wanted.first + (middle - wanted.first + wanted.step - 1) / wanted.step * wanted.step;
  const int lowerRows = JpegLowerRows::RowCount(Height(), wanted.step, start);
  if (lowerRows == 0 ||
      std::size_t(lowerRows) * row_.RowBytes() > std::min(kMostLowerPartBytes, memoryBudget_)) {
    return;
  }
  try {
    lowerPart_ =
        std::make_unique<JpegLowerRows>(file_, displayDepth_, memoryBudget_, wanted, start);
    lowerStart_ = start;
  } catch (const std::exception&) {
    // Only a way to be faster: without memory for it, one decoder does it all.
  }
}

PictureRow JpegRowStream::Row(int y) {
  if (lowerPart_ && y >= lowerStart_) {
    return lowerPart_->Row(y);
  }
  DecodeThrough(y);
  return {&row_, 0};
}

void JpegRowStream::Finish() {
  if (lowerPart_) {
    lowerPart_->Finish();  // the lower part reads the file to its end
    return;
  }
  decompressor_->Finish();
}

void JpegRowStream::DecodeThrough(int y) {
  if (decompressor_->RowsDone() > y) {
    return;
  }
  decompressor_->SkipRows(y - decompressor_->RowsDone());
  std::uint8_t* const row[] = {row_.Row(0)};
  decompressor_->ReadRows(row);
}

}  // namespace mosaiku
