#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"

namespace mosaiku {

class JpegDecompressor;

// Below this many rows a second thread costs more than it saves.
inline constexpr int kLeastRowsToSplit = 512;

// Where the lower part starts, as a share of the height. Both decoders read
// the coded data of the upper part; the upper one also decodes its wanted
// blocks of rows fully, the lower one those of the rest. With reading a row of
// blocks and decoding it fully costing about the same (quality 90, 4:4:4 or
// 4:2:0), and a share f of the rows of blocks holding a wanted row, the two
// end together when the upper part is (1 + f) / (1 + 2 f) of the picture.
inline double UpperPartShare(int step, int rowsPerBlockRow) {
  const double decodedShare = std::min(1.0, double(rowsPerBlockRow) / double(step));
  return (1 + decodedShare) / (1 + 2 * decodedShare);
}

// The lower part of a JPEG of one scan, decoded by a second decompressor on a
// thread of its own while the first one decodes the upper part. Without
// restart markers the second one must still read the coded data of the upper
// part, but it passes over those rows without their inverse DCT and colour
// conversion, so on two cores the two parts end at about the same time.
//
// Holds the wanted rows from `first` to the end of the picture; like a whole
// stream it then reads the rest of the file, so that damage anywhere fails.
class JpegLowerRows {
 public:
  // `first` is one of the wanted rows. Starts decoding at once.
  JpegLowerRows(std::span<const std::uint8_t> file, int displayDepth, std::size_t memoryBudget,
                RowSelection wanted, int first);
  ~JpegLowerRows();
  JpegLowerRows(const JpegLowerRows&) = delete;
  JpegLowerRows& operator=(const JpegLowerRows&) = delete;

  // Waits for wanted row y (first <= y) and returns it, or throws the error
  // that stopped the decode before it.
  PictureRow Row(int y);
  // Waits for the end of the file; throws the decode's error, if any.
  void Finish();

  // The wanted rows from `first` to the end of the picture.
  static int RowCount(int height, int step, int first);

 private:
  void Decode();

  std::unique_ptr<JpegDecompressor> decompressor_;
  const int step_;
  const int first_;
  Picture rows_;

  std::mutex mutex_;
  std::condition_variable rowReady_;
  int rowsReady_ = 0;      // rows_ rows decoded so far
  bool ended_ = false;     // the decode has stopped, at the end or on error_
  bool stopping_ = false;  // the reader has gone: stop at the next row
  std::exception_ptr error_;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace mosaiku
