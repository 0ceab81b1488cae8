#include "JpegFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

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
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<std::uint8_t>(h);
}

// Gradients across the picture, a hard diagonal edge, and some noise.
std::uint8_t Sample(int x, int y, int channel, int width, int height) {
  const int gradient = channel % 2 == 0 ? x * 255 / width : y * 255 / height;
  const int edge = (x + 2 * y + channel * 5) % 23 < 11 ? 60 : -60;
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
  return 3;
}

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
    info_.err = jpeg_std_error(&errors_);  // a compression error ends the test program
    jpeg_create_compress(&info_);
    jpeg_mem_dest(&info_, &buffer_, &size_);
  }
  ~Compressor() {
    jpeg_destroy_compress(&info_);
    std::free(buffer_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  jpeg_compress_struct& info() { return info_; }

  std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& pixels) {
    jpeg_start_compress(&info_, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(info_.image_width) *
                                 static_cast<std::size_t>(info_.input_components);
    while (info_.next_scanline < info_.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + rowBytes * info_.next_scanline);
      jpeg_write_scanlines(&info_, &row, 1);
    }
    jpeg_finish_compress(&info_);
    return std::vector<std::uint8_t>(buffer_, buffer_ + size_);
  }

 private:
  jpeg_compress_struct info_{};
  jpeg_error_mgr errors_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

}  // namespace

std::vector<std::uint8_t> MakeJpeg(const JpegFixture& fixture) {
  const int components = ComponentsOf(fixture.stored);
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(fixture.width * fixture.height * components));
  for (int y = 0; y < fixture.height; ++y) {
    for (int x = 0; x < fixture.width; ++x) {
      for (int channel = 0; channel < components; ++channel) {
        pixels.push_back(Sample(x, y, channel, fixture.width, fixture.height));
      }
    }
  }

  Compressor compressor;
  jpeg_compress_struct& info = compressor.info();
  info.image_width = static_cast<JDIMENSION>(fixture.width);
  info.image_height = static_cast<JDIMENSION>(fixture.height);
  info.input_components = components;
  info.in_color_space = InputSpaceOf(fixture.stored);
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, fixture.quality, TRUE);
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
  info.comp_info[0].h_samp_factor = fixture.lumaH;
  info.comp_info[0].v_samp_factor = fixture.lumaV;
  for (int component = 1; component < info.num_components; ++component) {
    info.comp_info[component].h_samp_factor = 1;
    info.comp_info[component].v_samp_factor = 1;
  }
  info.arith_code = fixture.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = fixture.restartRows;
  if (fixture.progressive) {
    jpeg_simple_progression(&info);
  }

  std::vector<std::uint8_t> bytes = compressor.Compress(pixels);
  if (fixture.keepFraction < 1) {
    bytes.resize(
        static_cast<std::size_t>(static_cast<double>(bytes.size()) * fixture.keepFraction));
  }
  return bytes;
}

std::vector<std::uint8_t> MakeFlatGreyJpeg(int width, int height, std::uint8_t value) {
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), value);
  Compressor compressor;
  jpeg_compress_struct& info = compressor.info();
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  return compressor.Compress(pixels);
}

}  // namespace mosaiku::testing_support
