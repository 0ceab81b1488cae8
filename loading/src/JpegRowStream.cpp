#include "mosaiku/loading/JpegRowStream.h"

#include <algorithm>
#include <exception>

#include "JpegDecompressor.h"
#include "JpegLowerRows.h"
#include "mosaiku/core/ThreadsAvailable.h"

namespace mosaiku {
namespace {

// The lower part's rows wait in memory until the page reaches them.
constexpr std::size_t kMostLowerPartBytes = std::size_t{64} << 20;

}  // namespace

JpegRowStream::JpegRowStream(const std::filesystem::path& path, int displayDepth)
    : JpegRowStream(ReadWholeFile(path), displayDepth, DecodeMemoryBudget()) {}

// decompressor_ is built over the member file_, since the parameter has been moved from.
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
  if (!kThreadsAvailable || secondCore_ != SecondCore::Used || DecodesInTwoParts() ||
      decompressor_->RowsDone() > 0 || Height() < kLeastRowsToSplit ||
      !decompressor_->RowsStandAlone()) {
    return;
  }
  const double share = UpperPartShare(wanted.step, decompressor_->RowsPerBlockRow());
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
  // Good until the next row is decoded into the same buffer.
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
  // With 3 rows done and y = 7, rows 3 to 6 are passed over and row 7 is read.
  decompressor_->SkipRows(y - decompressor_->RowsDone());
  std::uint8_t* const row[] = {row_.Row(0)};
  decompressor_->ReadRows(row);
}

}  // namespace mosaiku
