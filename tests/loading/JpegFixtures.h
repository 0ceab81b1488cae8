#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mosaiku::testing_support {

// How a fixture is stored. The pixels are synthetic but busy (gradients,
// edges and noise), so that a decoder run with other parameters than
// libjpeg's float IDCT and fancy upsampling gives different bytes.
struct JpegFixture {
  enum class Stored { YCbCr, Rgb, Grey, Cmyk, Ycck, TwoComponents };

  std::string name;
  int width = 39;
  int height = 41;
  Stored stored = Stored::YCbCr;
  int lumaH = 2;  // sampling factors of the first component; the others are 1 x 1
  int lumaV = 2;
  int quality = 85;
  bool progressive = false;
  bool arithmetic = false;
  int restartRows = 0;      // restart marker every this many MCU rows; 0: none
  double keepFraction = 1;  // below 1: the file is cut, losing its tail
};

// Compresses the fixture with libjpeg into memory.
std::vector<std::uint8_t> MakeJpeg(const JpegFixture& fixture);

// A baseline colour JPEG at quality 90 of the given pixels: red, green and
// blue bytes for each pixel, rows top to bottom.
std::vector<std::uint8_t> CompressRgb(int width, int height, const std::vector<std::uint8_t>& rgb);

// A greyscale JPEG of one flat value, stored losslessly enough that it
// decodes to exactly that value before quantisation.
std::vector<std::uint8_t> MakeFlatGreyJpeg(int width, int height, std::uint8_t value);

// The same file with an EXIF segment, right after the start of image, whose
// orientation tag holds `orientation`.
std::vector<std::uint8_t> WithExifOrientation(const std::vector<std::uint8_t>& jpeg,
                                              int orientation);

// The most profile bytes one APP2 segment carries.
inline constexpr std::size_t kIccChunkBytes = 65519;

// The same file with an ICC profile embedded right after the start of image,
// as APP2 "ICC_PROFILE" segments of at most `chunkBytes` each. `order` lists
// the chunks (numbered from 1) in the order they are written; empty: all, in
// order. A chunk left out of it leaves the set incomplete.
std::vector<std::uint8_t> WithIccProfile(const std::vector<std::uint8_t>& jpeg,
                                         const std::vector<std::uint8_t>& profile,
                                         std::size_t chunkBytes = kIccChunkBytes,
                                         std::vector<int> order = {});

// Hostile variants of a made JPEG, for the robustness tests.

// Where the marker segments of a JPEG start, up to and including the first
// scan header; `entropyData` is the offset of the first scan's coded data.
struct JpegLayout {
  std::size_t frameHeader = 0;  // the SOF marker
  std::size_t firstQuantTable = 0;
  std::size_t firstHuffmanTable = 0;
  std::size_t scanHeader = 0;  // the first SOS marker
  std::size_t entropyData = 0;
};
JpegLayout LayoutOf(const std::vector<std::uint8_t>& jpeg);

// The same file with the frame header declaring another size; the coded
// data stays that of the original picture.
std::vector<std::uint8_t> WithDeclaredSize(std::vector<std::uint8_t> jpeg, int width, int height);

// The same file with the frame header declaring 12-bit samples. libjpeg
// built for 8-bit samples refuses it while reading the header, before any
// coded data, so this stands in for a real 12-bit photo.
std::vector<std::uint8_t> WithTwelveBitSamples(std::vector<std::uint8_t> jpeg);

// A progressive file with its last scan repeated `extraScans` more times
// before the end marker.
std::vector<std::uint8_t> WithRepeatedLastScan(const std::vector<std::uint8_t>& jpeg,
                                               int extraScans);

// The number of scans in a file (SOS markers outside the coded data).
int ScanCount(const std::vector<std::uint8_t>& jpeg);

}  // namespace mosaiku::testing_support
