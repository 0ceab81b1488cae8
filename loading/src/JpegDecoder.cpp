// The one place that calls libjpeg. Its fatal errors leave through longjmp
// rather than a C++ exception: libjpeg is C, and throwing through C frames
// works only where the C library happens to carry unwind tables, while
// setjmp/longjmp is what libjpeg is designed for on every compiler. So the
// functions that hold a setjmp keep nothing with a destructor in their frames;
// the C++ work (allocating the picture, throwing) happens between them, and a
// guard object destroys the decompressor on every way out.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace mosaiku {
namespace {

constexpr int kQuantisedColours = 236;

// A progressive file can hold any number of scans; real ones have a dozen.
// Beyond this a file is hostile or broken and would only burn time.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool tooManyScans;
};

struct Decompressor {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  jpeg_progress_mgr progress{};

  Decompressor() = default;
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

extern "C" void LeaveOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

// Warnings (damaged data, a premature end) are not worth a word: the picture
// comes out as libjpeg's recovery leaves it.
extern "C" void IgnoreMessage(j_common_ptr, int) {}
extern "C" void IgnoreOutput(j_common_ptr) {}

extern "C" void CountScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    reinterpret_cast<ErrorManager*>(info->err)->tooManyScans = true;
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
  }
}

[[noreturn]] void ThrowDecodeError(const Decompressor& decompressor) {
  if (decompressor.errors.tooManyScans) {
    throw Error("The JPEG file holds more than " + std::to_string(kMaxScans) + " scans");
  }
  throw Error("JPEG error #" + std::to_string(decompressor.errors.base.msg_code));
}

void ChooseOutput(j_decompress_ptr info, int displayDepth) {
  info->scale_num = 1;
  info->scale_denom = 1;
  info->dct_method = JDCT_FLOAT;
  info->do_fancy_upsampling = TRUE;
  info->do_block_smoothing = TRUE;
  info->buffered_image = FALSE;

  if (info->out_color_space == JCS_GRAYSCALE) {
    info->quantize_colors = TRUE;
    info->desired_number_of_colors = kQuantisedColours;
    info->two_pass_quantize = FALSE;
    info->dither_mode = JDITHER_FS;
  } else if (info->out_color_space == JCS_RGB && displayDepth <= kPaletteDisplayDepth) {
    info->quantize_colors = TRUE;
    info->desired_number_of_colors = kQuantisedColours;
    info->two_pass_quantize = TRUE;
    info->dither_mode = JDITHER_FS;
  } else if (info->out_color_space != JCS_RGB && info->out_color_space != JCS_CMYK) {
    // Two or more than four components: asking for RGB makes libjpeg refuse
    // the conversion with its own error code.
    info->out_color_space = JCS_RGB;
  }
}

bool CreateDecompressor(Decompressor& decompressor) {
  decompressor.info.err = jpeg_std_error(&decompressor.errors.base);
  decompressor.errors.base.error_exit = LeaveOnError;
  decompressor.errors.base.emit_message = IgnoreMessage;
  decompressor.errors.base.output_message = IgnoreOutput;
  if (setjmp(decompressor.errors.jump) != 0) {
    return false;
  }
  jpeg_create_decompress(&decompressor.info);
  decompressor.progress.progress_monitor = CountScans;
  decompressor.info.progress = &decompressor.progress;
  return true;
}

// Reads the header and sets the decoding parameters. Returns false on a libjpeg error.
bool ReadHeader(Decompressor& decompressor, const std::uint8_t* bytes, std::size_t size,
                int displayDepth) {
  j_decompress_ptr info = &decompressor.info;
  if (setjmp(decompressor.errors.jump) != 0) {
    return false;
  }
  jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(info, TRUE);
  ChooseOutput(info, displayDepth);
  return true;
}

// Everything up to the first scanline; for a progressive file this reads all
// of its scans. Returns false on a libjpeg error.
bool StartDecompress(Decompressor& decompressor) {
  if (setjmp(decompressor.errors.jump) != 0) {
    return false;
  }
  jpeg_start_decompress(&decompressor.info);
  return true;
}

// A header may declare up to 65500 x 65500 pixels in a file of a few hundred
// bytes. The picture and libjpeg's whole-image buffers must fit in the memory
// that is free now, or the load is refused before anything large is touched.
void ReserveMemory(Decompressor& decompressor, std::size_t memoryBudget) {
  jpeg_decompress_struct& info = decompressor.info;
  const std::size_t bytesPerPixel = info.quantize_colors ? 1 : 3;
  const std::size_t pictureBytes =
      std::size_t{info.image_width} * std::size_t{info.image_height} * bytesPerPixel;
  if (pictureBytes > memoryBudget) {
    throw Error("Not enough memory for a picture of " + std::to_string(info.image_width) + " x " +
                std::to_string(info.image_height) + " pixels");
  }
  // libjpeg has no backing store here, so asking for more than this fails
  // with its own error instead of taking the machine's memory.
  info.mem->max_memory_to_use = static_cast<long>(
      std::min<std::size_t>(memoryBudget - pictureBytes, std::numeric_limits<long>::max()));
}

// Reads scanlines until `lastRow` (exclusive) into rows[output_scanline...].
// Returns false on a libjpeg error.
bool ReadScanlines(Decompressor& decompressor, JSAMPROW* rows, JDIMENSION lastRow) {
  j_decompress_ptr info = &decompressor.info;
  if (setjmp(decompressor.errors.jump) != 0) {
    return false;
  }
  while (info->output_scanline < lastRow) {
    const JDIMENSION first = info->output_scanline;
    if (jpeg_read_scanlines(info, rows + first, lastRow - first) == 0) {
      break;  // cannot happen with a memory source, which never suspends
    }
  }
  return true;
}

bool FinishDecompress(Decompressor& decompressor) {
  if (setjmp(decompressor.errors.jump) != 0) {
    return false;
  }
  jpeg_finish_decompress(&decompressor.info);
  return true;
}

std::vector<TColor> ColourMap(const jpeg_decompress_struct& info) {
  std::vector<TColor> palette(static_cast<std::size_t>(info.actual_number_of_colors));
  for (std::size_t entry = 0; entry < palette.size(); ++entry) {
    if (info.out_color_components == 1) {
      const JSAMPLE grey = info.colormap[0][entry];
      palette[entry] = MakeColor(grey, grey, grey);
    } else {
      palette[entry] =
          MakeColor(info.colormap[0][entry], info.colormap[1][entry], info.colormap[2][entry]);
    }
  }
  return palette;
}

Picture AllocatePicture(const jpeg_decompress_struct& info) {
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  if (info.quantize_colors) {
    return Picture::CreateIndexed(width, height, ColourMap(info));
  }
  return Picture::CreateRgb(width, height);
}

// Adobe-style CMYK is stored inverted, so each channel times the key gives the
// colour, rounded as libjpeg-turbo's own tools round it.
void CmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned key = cmyk[3];
    rgb[0] = static_cast<std::uint8_t>((cmyk[0] * key + 127) / 255);
    rgb[1] = static_cast<std::uint8_t>((cmyk[1] * key + 127) / 255);
    rgb[2] = static_cast<std::uint8_t>((cmyk[2] * key + 127) / 255);
  }
}

// Colour and palette pictures are read straight into the picture's rows.
bool ReadIntoPicture(Decompressor& decompressor, Picture& picture) {
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(picture.Height()));
  for (int y = 0; y < picture.Height(); ++y) {
    rows[static_cast<std::size_t>(y)] = picture.Row(y);
  }
  return ReadScanlines(decompressor, rows.data(), decompressor.info.output_height);
}

// Four-component pictures go through one CMYK row that is converted as it comes.
bool ReadCmykIntoPicture(Decompressor& decompressor, Picture& picture) {
  std::vector<std::uint8_t> cmyk(4 * static_cast<std::size_t>(picture.Width()));
  // Every entry names the same buffer, so each call lands its one row there.
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(picture.Height()), cmyk.data());
  for (int y = 0; y < picture.Height(); ++y) {
    if (!ReadScanlines(decompressor, rows.data(), static_cast<JDIMENSION>(y + 1))) {
      return false;
    }
    CmykRowToRgb(cmyk.data(), picture.Row(y), picture.Width());
  }
  return true;
}

}  // namespace

Picture DecodeJpeg(std::span<const std::uint8_t> bytes, int displayDepth,
                   std::size_t memoryBudget) {
  Decompressor decompressor;
  if (!CreateDecompressor(decompressor) ||
      !ReadHeader(decompressor, bytes.data(), bytes.size(), displayDepth)) {
    ThrowDecodeError(decompressor);
  }
  ReserveMemory(decompressor, memoryBudget);
  if (!StartDecompress(decompressor)) {
    ThrowDecodeError(decompressor);
  }
  Picture picture = AllocatePicture(decompressor.info);
  const bool read = decompressor.info.out_color_space == JCS_CMYK
                        ? ReadCmykIntoPicture(decompressor, picture)
                        : ReadIntoPicture(decompressor, picture);
  if (!read || !FinishDecompress(decompressor)) {
    ThrowDecodeError(decompressor);
  }
  return picture;
}

}  // namespace mosaiku
