/*
 * Boils a decode's progress down to one share between 0 and 1, and stops a cancelled decode by
 * throwing from AddRows.
 */
#include "mosaiku/loading/DecodeWatch.h"

#include <algorithm>
#include <cmath>

namespace mosaiku {

double DecodeWatch::ShareDone() const noexcept {
  const int height = height_;
  const int rows = rows_;
  if (height > 0 && rows >= height) {
    return 1.0;
  }
  const int passPermille = passPermille_;
  if (passPermille >= 0) {
    return passPermille / 1000.0;
  }
  return height > 0 ? double(rows) / height : 0.0;
}

void DecodeWatch::AddRows(int count) {
  const int rows = rows_ += count;
  if (rowsDecoded) {
    rowsDecoded(rows);
  }
  if (cancelled_) {
    throw DecodeCancelled{};
  }
}

void DecodeWatch::SetPassShare(double share) noexcept {
  // Kept in whole thousandths, so 0.4567 becomes 457; the clamp rules out negatives, which
  // ShareDone takes as no pass share.
  passPermille_ = static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 1000));
}

}  // namespace mosaiku
