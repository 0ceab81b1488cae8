#pragma once

#include <atomic>
#include <functional>

namespace mosaiku {

// Thrown by a watched decode once it has been asked to stop.
struct DecodeCancelled {};

// What a decode shares with the thread that waits for it: how far it has
// come, and a request to stop. The decode runs on one or two threads of its
// own; everything here may be called from any thread.
class DecodeWatch {
 public:
  // Asks the decode to stop at its next rows (or, while a file of several
  // scans is read, at its next row of blocks).
  void Cancel() noexcept { cancelled_ = true; }
  bool Cancelled() const noexcept { return cancelled_; }

  // The share of the picture decoded so far, from 0 to 1.
  double ShareDone() const noexcept;

  // Called on a decoding thread after each run of rows, with the rows all the
  // decode's threads have finished so far; lets tests pace a decode. Set it
  // before the decode starts.
  std::function<void(int rowsDecoded)> rowsDecoded;

  // The decoder's side. The picture has `height` rows.
  void Start(int height) noexcept { height_ = height; }
  // Counts `count` more rows finished, then throws DecodeCancelled if asked to stop.
  void AddRows(int count);
  // A file of several scans is read whole before its first row comes out;
  // libjpeg then tells the share of all its passes done.
  void SetPassShare(double share) noexcept;

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<int> height_{0};
  std::atomic<int> rows_{0};
  std::atomic<int> passPermille_{-1};  // -1: the rows tell the progress
};

}  // namespace mosaiku
