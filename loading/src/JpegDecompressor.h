#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "DecodedPicture.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/ColourDescription.h"
#include "mosaiku/loading/JpegRowStream.h"

namespace mosaiku {

class DecodeWatch;

// libjpeg's decompressor with our decoding parameters, behind a C++ face:
// every libjpeg failure comes out as Error "JPEG error #<code>", and the
// decompressor is destroyed on every way out. The bytes must outlive it.
class JpegDecompressor {
 public:
  // Reads the header, chooses the output for the display depth, reserves
  // memory and starts the decode (for a progressive file that reads every scan).
  // The whole picture and libjpeg's own buffers must fit in `memoryBudget`.
  // A `watch` hears how far the scans of a multi-scan file have been read,
  // and a cancel it carries stops libjpeg at its next row of blocks or rows,
  // with DecodeCancelled.
  JpegDecompressor(std::span<const std::uint8_t> bytes, int displayDepth, std::size_t memoryBudget,
                   DecodeWatch* watch = nullptr);
  ~JpegDecompressor();
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;

  int Width() const;
  int Height() const;

  // What the file says about the colour space of its values: its embedded
  // ICC profile, if any.
  const ColourDescription& Colour() const;

  // A picture of the output's format and palette: Width() x `height` pixels.
  Picture NewPicture(int height) const;

  // Decodes the next rows.size() rows, one into each row pointer, in the
  // layout of NewPicture's rows.
  void ReadRows(std::span<std::uint8_t* const> rows);

  // Passes over the next `count` rows, which nobody reads. The rows after them
  // come out exactly as if these had been read.
  void SkipRows(int count);

  // The rows decoded or passed over so far: the next row comes out as row RowsDone().
  int RowsDone() const;

  // Reads what is left of the file: the rows not yet decoded, passed over as
  // far as they can be, and whatever follows the last row.
  void Finish();

  // Whether every row comes out the same however many rows before it were
  // passed over: one scan (the rows come as the data is read), and no
  // dithering, which carries each row's error into the next.
  bool RowsStandAlone() const;
  // The rows decoded together from one row of blocks.
  int RowsPerBlockRow() const;

 private:
  // Decodes the next `count` rows into a row that nobody reads.
  void ReadAndDrop(int count);

  struct State;
  std::unique_ptr<State> state_;
};

// The whole picture as DecodeJpeg gives it, with the file's embedded profile.
// With a second core, a tall picture of one scan is decoded in two parts on
// two threads, to the very same pixels. A `watch` hears the rows as they are
// decoded and may stop the decode (DecodeCancelled).
DecodedPicture DecodeJpegAsStored(std::span<const std::uint8_t> bytes, int displayDepth,
                                  std::size_t memoryBudget, DecodeWatch* watch = nullptr,
                                  SecondCore secondCore = SecondCore::Unused);

}  // namespace mosaiku
