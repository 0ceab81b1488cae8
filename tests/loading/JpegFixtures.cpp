/*
 * Builds JPEG byte streams in memory with libjpeg and edits them at the level of marker segments.
 * Pixels come from a repeatable pattern and pass through a compressor that must be described
 * first, then adjusted, then run once, because setting the defaults overwrites earlier
 * adjustments. Finished streams are plain byte vectors. SegmentsOf walks their chain of markers,
 * and the functions that locate, patch, repeat or count parts of a stream build on that walk.
 * Metadata is added by inserting new segments straight after the start-of-image marker, leaving
 * the other bytes untouched.
 */
#include "JpegFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace mosaiku::testing_support {
namespace {

using Stored = JpegFixture::Stored;

// A stable pseudo-random byte per position: noise that every run repeats.
std::uint8_t Noise(int x, int y, int channel) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(channel) * 83492791u;
  // The shifts and the multiplication spread each input bit, so neighbouring pixels get unrelated
  // bytes. Unsigned arithmetic wraps by definition, which keeps the result the same on every
  // platform.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<std::uint8_t>(h);
}

// Gradients across the picture, a hard diagonal edge, and some noise.
std::uint8_t Sample(int x, int y, int channel, int width, int height) {
  // Even channels grow from left to right, odd ones from top to bottom. At width 300 the last
  // column gives 299 * 255 / 300 = 254.
  const int gradient = channel % 2 == 0 ? x * 255 / width : y * 255 / height;
  const int edge = (x + 2 * y + channel * 5) % 23 < 11 ? 60 : -60;
  // The noise adds -20 to 20, so the sum can run from -80 to 334 and has to be clamped below.
  const int value = gradient + edge + (Noise(x, y, channel) % 41) - 20;
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

int ComponentsOf(Stored stored) {
  switch (stored) {
    case Stored::Grey:
      return 1;
    case Stored::TwoComponents:
      return 2;
    case Stored::Cmyk:
    case Stored::Ycck:
      return 4;
    case Stored::YCbCr:
    case Stored::Rgb:
      return 3;
  }
  // Reached only for a value that no case names; a function with a result must still return one.
  return 3;
}

// This is the space of the pixels handed in, not of the stored file: Ycck pixels start as CMYK,
// and both YCbCr and Rgb start as RGB. MakeJpeg chooses the stored space afterwards.
J_COLOR_SPACE InputSpaceOf(Stored stored) {
  switch (stored) {
    case Stored::Grey:
      return JCS_GRAYSCALE;
    case Stored::TwoComponents:
      return JCS_UNKNOWN;
    case Stored::Cmyk:
    case Stored::Ycck:
      return JCS_CMYK;
    case Stored::YCbCr:
    case Stored::Rgb:
      return JCS_RGB;
  }
  return JCS_RGB;
}

// Owns the compressor and the memory block it writes into.
class Compressor {
 public:
  Compressor() {
    // The error handler must be in place before the compressor is created, since creating it can
    // already report an error.
    info_.err = jpeg_std_error(&errors_);  // a compression error ends the test program
    jpeg_create_compress(&info_);
    // With a null buffer and size zero, libjpeg allocates the block itself and enlarges it as the
    // output grows.
    jpeg_mem_dest(&info_, &buffer_, &size_);
  }
  ~Compressor() {
    jpeg_destroy_compress(&info_);
    // The block comes from malloc inside libjpeg, so it is released with free and not with delete.
    std::free(buffer_);
  }
  // A copy would free the same block twice, and its info_ would still point at the other object's
  // error handler and buffer.
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // For adjustments between Describe and Compress; earlier ones are overwritten by the defaults,
  // and later ones miss the output.
  jpeg_compress_struct& info() { return info_; }

  // Size, components and quality, with libjpeg's defaults for the rest.
  void Describe(int width, int height, int components, J_COLOR_SPACE space, int quality) {
    info_.image_width = static_cast<JDIMENSION>(width);
    info_.image_height = static_cast<JDIMENSION>(height);
    info_.input_components = components;
    info_.in_color_space = space;
    // Reads the input colour space to choose the stored one, so the fields above must be set
    // first.
    jpeg_set_defaults(&info_);
    // TRUE limits the quantisation values to 255, as baseline JPEG requires.
    jpeg_set_quality(&info_, quality, TRUE);
  }

  std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& pixels) {
    // TRUE writes all the tables, so the result is a complete file on its own.
    jpeg_start_compress(&info_, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(info_.image_width) *
                                 static_cast<std::size_t>(info_.input_components);
    // libjpeg advances next_scanline with each row written, and that count also finds the next row
    // in pixels. The vector must hold every row, as its size is not checked.
    while (info_.next_scanline < info_.image_height) {
      // The cast is needed because libjpeg's row type is not const, although the compressor only
      // reads the samples.
      JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + rowBytes * info_.next_scanline);
      jpeg_write_scanlines(&info_, &row, 1);
    }
    // Only this call flushes the last data and stores the final address and length in buffer_ and
    // size_, so neither may be read before it.
    jpeg_finish_compress(&info_);
    // The result is a copy, because the block is freed with the compressor.
    return std::vector<std::uint8_t>(buffer_, buffer_ + size_);
  }

 private:
  jpeg_compress_struct info_{};
  jpeg_error_mgr errors_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kQuantTable = 0xDB;
constexpr std::uint8_t kHuffmanTable = 0xC4;

// The markers from 0xC0 to 0xCF start frames, for example 0xC0 for baseline and 0xC2 for
// progressive, except three that share the range: Huffman tables, the reserved 0xC8 and the
// arithmetic coding conditions at 0xCC.
bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != kHuffmanTable && marker != 0xC8 &&
         marker != 0xCC;
}

struct Segment {
  std::size_t start;  // the 0xFF of its marker
  std::uint8_t marker;
  std::size_t end;  // one past its header, and past the coded data for a scan
};

// Past a scan's coded data: up to the next marker that is neither a stuffed
// zero nor a restart marker.
std::size_t EndOfCodedData(const std::vector<std::uint8_t>& jpeg, std::size_t at) {
  while (at + 1 < jpeg.size()) {
    const std::uint8_t next = jpeg[at + 1];
    if (jpeg[at] == kMarker && next != 0 && !(next >= 0xD0 && next <= 0xD7)) {
      return at;
    }
    ++at;
  }
  // No marker follows when the file was cut inside the scan, so the data runs to the end.
  return jpeg.size();
}

// The marker segments after the start-of-image marker, up to the end marker.
std::vector<Segment> SegmentsOf(const std::vector<std::uint8_t>& jpeg) {
  std::vector<Segment> segments;
  std::size_t at = 2;
  // Four bytes must remain for a marker and its length. Anything that is not a marker ends the
  // walk, so a damaged file gives the segments found so far.
  while (at + 3 < jpeg.size() && jpeg[at] == kMarker && jpeg[at + 1] != kEndOfImage) {
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    // The length counts its own two bytes but not the marker: a length of 67 puts the end 69 bytes
    // after the start. In a cut file this can lie past the data, and the loop then stops.
    std::size_t end = at + 2 + length;
    if (marker == kStartOfScan) {
      // A scan's length covers only its header, so the coded data has to be searched for its end.
      end = EndOfCodedData(jpeg, end);
    }
    segments.push_back({at, marker, end});
    at = end;
  }
  return segments;
}

}  // namespace

std::vector<std::uint8_t> MakeJpeg(const JpegFixture& fixture) {
  const int components = ComponentsOf(fixture.stored);
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(fixture.width * fixture.height * components));
  for (int y = 0; y < fixture.height; ++y) {
    for (int x = 0; x < fixture.width; ++x) {
      // Channels are interleaved pixel by pixel, the layout in which libjpeg takes its rows.
      for (int channel = 0; channel < components; ++channel) {
        pixels.push_back(Sample(x, y, channel, fixture.width, fixture.height));
      }
    }
  }

  Compressor compressor;
  compressor.Describe(fixture.width, fixture.height, components, InputSpaceOf(fixture.stored),
                      fixture.quality);
  jpeg_compress_struct& info = compressor.info();
  // Other kinds keep the space libjpeg derives from the input, such as YCbCr for RGB pixels. This
  // comes before the sampling factors because jpeg_set_colorspace resets them.
  switch (fixture.stored) {
    case Stored::Rgb:
      jpeg_set_colorspace(&info, JCS_RGB);  // Adobe marker, transform 0
      break;
    case Stored::Ycck:
      jpeg_set_colorspace(&info, JCS_YCCK);
      break;
    default:
      break;
  }
  // With the other components at 1 by 1, a first component of 2 by 2 gives 4:2:0, 2 by 1 gives
  // 4:2:2, and 1 by 1 gives 4:4:4.
  info.comp_info[0].h_samp_factor = fixture.lumaH;
  info.comp_info[0].v_samp_factor = fixture.lumaV;
  for (int component = 1; component < info.num_components; ++component) {
    info.comp_info[component].h_samp_factor = 1;
    info.comp_info[component].v_samp_factor = 1;
  }
  info.arith_code = fixture.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = fixture.restartRows;
  if (fixture.progressive) {
    // Chooses the scans from the component count and colour space, so it must follow the switch
    // above.
    jpeg_simple_progression(&info);
  }

  std::vector<std::uint8_t> bytes = compressor.Compress(pixels);
  // The cut drops the end marker along with the last data. The size rounds down: 0.4 of 1,001
  // bytes keeps 400.
  if (fixture.keepFraction < 1) {
    bytes.resize(
        static_cast<std::size_t>(static_cast<double>(bytes.size()) * fixture.keepFraction));
  }
  return bytes;
}

// The pixels must hold width * height * 3 bytes. Sampling stays at libjpeg's default, with colour
// at half resolution both ways.
std::vector<std::uint8_t> CompressRgb(int width, int height, const std::vector<std::uint8_t>& rgb) {
  Compressor compressor;
  compressor.Describe(width, height, 3, JCS_RGB, 90);
  return compressor.Compress(rgb);
}

std::vector<std::uint8_t> MakeFlatGreyJpeg(int width, int height, std::uint8_t value) {
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), value);
  Compressor compressor;
  // At quality 100 every quantisation step is 1, so a flat value survives: 121 becomes a single
  // coefficient of (121 - 128) * 8 = -56 in each block, with no rounding loss.
  compressor.Describe(width, height, 1, JCS_GRAYSCALE, 100);
  return compressor.Compress(pixels);
}

// Zero stands for not found, which is unambiguous because offset 0 always belongs to the
// start-of-image marker.
JpegLayout LayoutOf(const std::vector<std::uint8_t>& jpeg) {
  JpegLayout layout;
  for (const Segment& segment : SegmentsOf(jpeg)) {
    if (IsFrameHeader(segment.marker) && layout.frameHeader == 0) {
      layout.frameHeader = segment.start;
    } else if (segment.marker == kQuantTable && layout.firstQuantTable == 0) {
      layout.firstQuantTable = segment.start;
    } else if (segment.marker == kHuffmanTable && layout.firstHuffmanTable == 0) {
      layout.firstHuffmanTable = segment.start;
    } else if (segment.marker == kStartOfScan) {
      layout.scanHeader = segment.start;
      layout.entropyData =
          segment.start + 2 + (std::size_t{jpeg[segment.start + 2]} << 8 | jpeg[segment.start + 3]);
      // Stops at the first scan, so tables that a progressive file places between later scans are
      // not considered.
      break;
    }
  }
  return layout;
}

std::vector<std::uint8_t> WithDeclaredSize(std::vector<std::uint8_t> jpeg, int width, int height) {
  // Only the header changes; the coded data still describes the old size. Each dimension has 16
  // bits, so a value above 65535 loses its upper part. A height of 1203 is stored as 0x04 0xB3.
  const std::size_t frame = LayoutOf(jpeg).frameHeader;
  if (frame == 0) {
    throw std::invalid_argument("no frame header to patch");
  }
  // Marker, length and precision come first; then height and width, big-endian.
  jpeg[frame + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[frame + 6] = static_cast<std::uint8_t>(height);
  jpeg[frame + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[frame + 8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

std::vector<std::uint8_t> WithTwelveBitSamples(std::vector<std::uint8_t> jpeg) {
  const std::size_t frame = LayoutOf(jpeg).frameHeader;
  if (frame == 0) {
    throw std::invalid_argument("no frame header to patch");
  }
  // Marker and length come first; then the sample precision.
  jpeg[frame + 4] = 12;
  return jpeg;
}

std::vector<std::uint8_t> WithRepeatedLastScan(const std::vector<std::uint8_t>& jpeg,
                                               int extraScans) {
  const std::vector<Segment> segments = SegmentsOf(jpeg);
  // Searching backwards makes the first match the last scan of the file.
  const auto last = std::find_if(segments.rbegin(), segments.rend(),
                                 [](const Segment& s) { return s.marker == kStartOfScan; });
  if (last == segments.rend()) {
    throw std::invalid_argument("no scan to repeat");
  }
  // Everything through the last scan comes first, then the copies, then the old tail, so the end
  // marker stays last. Each copy holds the scan's header and coded data, but no tables that stood
  // before it.
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<long>(last->end));
  out.reserve(out.size() + (last->end - last->start) * static_cast<std::size_t>(extraScans) +
              (jpeg.size() - last->end));
  for (int copy = 0; copy < extraScans; ++copy) {
    out.insert(out.end(), jpeg.begin() + static_cast<long>(last->start),
               jpeg.begin() + static_cast<long>(last->end));
  }
  out.insert(out.end(), jpeg.begin() + static_cast<long>(last->end), jpeg.end());
  return out;
}

int ScanCount(const std::vector<std::uint8_t>& jpeg) {
  const std::vector<Segment> segments = SegmentsOf(jpeg);
  return static_cast<int>(std::count_if(segments.begin(), segments.end(),
                                        [](const Segment& s) { return s.marker == kStartOfScan; }));
}

}  // namespace mosaiku::testing_support

namespace mosaiku::testing_support {

// The length of 34 is 2 for itself, 6 for the identifier, 8 for the TIFF header, 2 for the entry
// count, 12 for the entry and 4 for the next directory. The orientation is cut to one byte, the
// low half of the big-endian SHORT.
std::vector<std::uint8_t> WithExifOrientation(const std::vector<std::uint8_t>& jpeg,
                                              int orientation) {
  // APP1: "Exif\0\0", a big-endian TIFF header, one directory of one entry
  // (tag 0x0112, type SHORT, count 1, the value) and no next directory.
  const std::vector<std::uint8_t> segment = {
      0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,
      'M',  'M',  0, 42, 0,   0,   0,   8,   0, 1,
      0x01, 0x12, 0, 3,  0,   0,   0,   1,   0, static_cast<std::uint8_t>(orientation),
      0,    0,    0, 0,  0,   0};
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// "ICC_PROFILE" with its terminating zero: 12 bytes.
constexpr char kIccIdentifier[] = "ICC_PROFILE";

std::vector<std::uint8_t> WithIccProfile(const std::vector<std::uint8_t>& jpeg,
                                         const std::vector<std::uint8_t>& profile,
                                         std::size_t chunkBytes, std::vector<int> order) {
  // Rounds up, so 100 bytes in chunks of 40 make 3 chunks of 40, 40 and 20. The chunk size must
  // not be zero; an empty profile gives no chunks.
  const int chunks = static_cast<int>((profile.size() + chunkBytes - 1) / chunkBytes);
  // A caller's order may shuffle, repeat or omit chunks, while each segment still declares the
  // full count. Its numbers start at 1 and must not exceed that count, since they index into the
  // profile.
  if (order.empty()) {
    for (int chunk = 1; chunk <= chunks; ++chunk) {
      order.push_back(chunk);
    }
  }
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  for (const int chunk : order) {
    const std::size_t first = static_cast<std::size_t>(chunk - 1) * chunkBytes;
    // The last chunk takes only what is left of the profile.
    const std::size_t size = std::min(chunkBytes, profile.size() - first);
    // The length counts itself, the identifier, the chunk's number and the count.
    const std::size_t length = 2 + 12 + 2 + size;
    // Keeps the low eight bits. The length field has 16 bits and 16 bytes go on overhead, so a
    // chunk of more than 65519 bytes would not fit.
    const auto byte = [](std::size_t value) { return static_cast<std::uint8_t>(value); };
    out.insert(out.end(), {0xFF, 0xE2, byte(length >> 8), byte(length)});
    out.insert(out.end(), std::begin(kIccIdentifier), std::end(kIccIdentifier));
    out.insert(out.end(), {byte(chunk), byte(chunks)});
    out.insert(out.end(), profile.begin() + static_cast<long>(first),
               profile.begin() + static_cast<long>(first + size));
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace mosaiku::testing_support
