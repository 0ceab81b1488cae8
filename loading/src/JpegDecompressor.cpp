// The one place that calls libjpeg. Its fatal errors leave through longjmp
// rather than a C++ exception: libjpeg is C, and throwing through C frames
// works only where the C library happens to carry unwind tables, while
// setjmp/longjmp is what libjpeg is designed for on every compiler. So the
// functions that hold a setjmp keep nothing with a destructor in their frames
// and report failure by returning false; the C++ work (allocating, throwing)
// happens between them, and the State's destructor destroys the decompressor
// on every way out.
#include "JpegDecompressor.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "JpegBlockArrays.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/JpegLoader.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// jerror.h needs jpeglib.h before it.
#include <jerror.h>

namespace mosaiku {
namespace {

constexpr int kQuantisedColours = 236;

// Where an ICC profile is embedded, in chunks of up to 64 KB.
constexpr int kIccMarker = JPEG_APP0 + 2;

// A progressive file can hold any number of scans; real ones have a dozen.
// Beyond this a file is hostile or broken and would only burn time.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool tooManyScans;
  bool cancelled;
};

struct ProgressMonitor {
  jpeg_progress_mgr base;
  DecodeWatch* watch;
  bool multipleScans;
};

extern "C" void LeaveOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

// Warnings (damaged data, a premature end) are not worth a word: the picture
// comes out as libjpeg's recovery leaves it.
extern "C" void IgnoreMessage(j_common_ptr, int) {}
extern "C" void IgnoreOutput(j_common_ptr) {}

// libjpeg calls this at every row of blocks while it reads the scans of a
// multi-scan file, and at every call for rows. Leaving here through the error
// manager's jump is as safe as any libjpeg error: the decompressor is only
// destroyed afterwards.
extern "C" void WatchProgress(j_common_ptr info) noexcept {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (decompress->input_scan_number > kMaxScans) {
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
  }
  const auto* monitor = reinterpret_cast<const ProgressMonitor*>(info->progress);
  if (monitor->watch == nullptr) {
    return;
  }
  if (monitor->watch->Cancelled()) {
    errors->cancelled = true;
    std::longjmp(errors->jump, 1);
  }
  if (monitor->multipleScans && monitor->base.pass_limit > 0 && monitor->base.total_passes > 0) {
    const double pass = double(monitor->base.pass_counter) / double(monitor->base.pass_limit);
    monitor->watch->SetPassShare((monitor->base.completed_passes + std::min(pass, 1.0)) /
                                 monitor->base.total_passes);
  }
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

}  // namespace

struct JpegDecompressor::State {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ProgressMonitor progress{};
  JpegBlockArrays blockArrays;
  std::vector<std::uint8_t> cmykRow;  // four-component files are converted through it
  bool multipleScans = false;
  ColourDescription colour;

  ~State() { jpeg_destroy_decompress(&info); }

  [[noreturn]] void ThrowDecodeError() const {
    if (errors.cancelled) {
      throw DecodeCancelled{};
    }
    if (errors.tooManyScans) {
      throw Error("The JPEG file holds more than " + std::to_string(kMaxScans) + " scans");
    }
    // With no backing store, only our memory cap makes libjpeg ask for one:
    // the picture fits, its whole-image buffers do not. An allocation the
    // system refuses (a container's limit, ulimit -v) is the same refusal.
    if (errors.base.msg_code == JERR_NO_BACKING_STORE ||
        errors.base.msg_code == JERR_OUT_OF_MEMORY) {
      ThrowOutOfMemory();
    }
    throw Error("JPEG error #" + std::to_string(errors.base.msg_code));
  }

  // Named by the picture's size once the header has told it.
  [[noreturn]] void ThrowOutOfMemory() const {
    if (info.image_width == 0 || info.image_height == 0) {
      throw std::bad_alloc();
    }
    throw NotEnoughMemory();
  }

  PictureTooLarge NotEnoughMemory() const {
    return PictureTooLarge(info.image_width, info.image_height);
  }

  bool Create() {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = LeaveOnError;
    errors.base.emit_message = IgnoreMessage;
    errors.base.output_message = IgnoreOutput;
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    jpeg_create_decompress(&info);
    blockArrays.InstallIn(&info);
    progress.base.progress_monitor = WatchProgress;
    info.progress = &progress.base;
    return true;
  }

  bool ReadHeader(std::span<const std::uint8_t> bytes, int displayDepth) {
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, kIccMarker, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    multipleScans = jpeg_has_multiple_scans(&info) != FALSE;
    progress.multipleScans = multipleScans;
    ChooseOutput(&info, displayDepth);
    return true;
  }

  // A header may declare up to 65500 x 65500 pixels in a file of a few hundred
  // bytes. The picture and libjpeg's whole-image buffers must fit in the memory
  // budget, or the load is refused before anything large is touched.
  void ReserveMemory(std::size_t memoryBudget) {
    const std::size_t bytesPerPixel = info.quantize_colors ? 1 : 3;
    const std::size_t pictureBytes =
        std::size_t{info.image_width} * std::size_t{info.image_height} * bytesPerPixel;
    if (pictureBytes > memoryBudget) {
      throw NotEnoughMemory();
    }
    // libjpeg has no backing store here, so asking for more than this fails at
    // once instead of taking the machine's memory.
    // Zero would mean no limit at all, so the least cap is one byte.
    info.mem->max_memory_to_use = static_cast<long>(
        std::clamp<std::size_t>(memoryBudget - pictureBytes, 1, std::numeric_limits<long>::max()));
  }

  // libjpeg puts the APP2 chunks together in order, and gives nothing for a
  // set with a chunk missing, repeated or out of range.
  bool ReadIccProfile(JOCTET** profile, unsigned int* length) {
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    if (!jpeg_read_icc_profile(&info, profile, length)) {
      *profile = nullptr;
      *length = 0;
    }
    return true;
  }

  std::vector<std::uint8_t> IccProfile() {
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    if (!ReadIccProfile(&profile, &length)) {
      ThrowDecodeError();
    }
    const std::unique_ptr<JOCTET, decltype(&std::free)> owned(profile, &std::free);
    return std::vector<std::uint8_t>(profile, profile + length);
  }

  bool Start() {
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    jpeg_start_decompress(&info);
    return true;
  }

  bool ReadScanlines(JSAMPROW* rows, JDIMENSION count) {
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    JDIMENSION done = 0;
    while (done < count) {
      const JDIMENSION read = jpeg_read_scanlines(&info, rows + done, count - done);
      if (read == 0) {
        break;  // cannot happen with a memory source, which never suspends
      }
      done += read;
    }
    return true;
  }

  bool SkipScanlines(JDIMENSION count) {
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    JDIMENSION done = 0;
    while (done < count) {
      const JDIMENSION skipped = jpeg_skip_scanlines(&info, count - done);
      if (skipped == 0) {
        break;  // cannot happen with a memory source, which never suspends
      }
      done += skipped;
    }
    return true;
  }

  bool FinishDecompress() {
    if (setjmp(errors.jump) != 0) {
      return false;
    }
    jpeg_finish_decompress(&info);
    return true;
  }

  std::vector<TColor> ColourMap() const {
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
};

JpegDecompressor::JpegDecompressor(std::span<const std::uint8_t> bytes, int displayDepth,
                                   std::size_t memoryBudget, DecodeWatch* watch)
    : state_(std::make_unique<State>()) {
  state_->progress.watch = watch;
  if (!state_->Create() || !state_->ReadHeader(bytes, displayDepth)) {
    state_->ThrowDecodeError();
  }
  try {
    state_->colour.iccProfile = state_->IccProfile();
    state_->ReserveMemory(memoryBudget);
    if (!state_->Start()) {
      state_->ThrowDecodeError();
    }
    if (state_->info.out_color_space == JCS_CMYK) {
      state_->cmykRow.resize(4 * static_cast<std::size_t>(state_->info.output_width));
    }
  } catch (const std::bad_alloc&) {
    state_->ThrowOutOfMemory();
  }
}

JpegDecompressor::~JpegDecompressor() = default;

const ColourDescription& JpegDecompressor::Colour() const {
  return state_->colour;
}

int JpegDecompressor::Width() const {
  return static_cast<int>(state_->info.output_width);
}
int JpegDecompressor::Height() const {
  return static_cast<int>(state_->info.output_height);
}

Picture JpegDecompressor::NewPicture(int height) const {
  if (state_->info.quantize_colors) {
    return Picture::CreateIndexed(Width(), height, state_->ColourMap());
  }
  return Picture::CreateRgb(Width(), height);
}

void JpegDecompressor::ReadRows(std::span<std::uint8_t* const> rows) {
  if (state_->cmykRow.empty()) {
    // Colour and palette output lands straight in the caller's rows.
    if (!state_->ReadScanlines(const_cast<JSAMPROW*>(rows.data()),
                               static_cast<JDIMENSION>(rows.size()))) {
      state_->ThrowDecodeError();
    }
    return;
  }
  for (std::uint8_t* row : rows) {
    JSAMPROW cmyk = state_->cmykRow.data();
    if (!state_->ReadScanlines(&cmyk, 1)) {
      state_->ThrowDecodeError();
    }
    CmykRowToRgb(state_->cmykRow.data(), row, Width());
  }
}

void JpegDecompressor::SkipRows(int count) {
  if (count <= 0) {
    return;
  }
  // Dithering carries each row's error into the next, and libjpeg's skip
  // leaves the quantiser out: the rows after a skip would change. Palette
  // output is read and dropped instead.
  if (state_->info.quantize_colors) {
    ReadAndDrop(count);
    return;
  }
  // libjpeg hands out rows in groups of max_v_samp_factor, made together by
  // its upsampler. Where the upsampler needs no context rows (box upsampling:
  // a 4:2:0 picture of at most 4 pixels across, whose chroma is 2 samples
  // wide or less, and layouts such as 4:1:0 or every component sampled 2 x 2),
  // jpeg_skip_scanlines (libjpeg-turbo 2.1's jdapistd.c) moves within a block
  // row by whole groups and takes the skip to start at a group's first row;
  // started inside a group, the next row it gives is the rest of the old
  // group, not the row asked for. So the rest of the group is read first, and
  // libjpeg skips only from a group's start, where every upsampler's state is
  // clean. It costs at most 3 rows a skip, and none where libjpeg reads
  // within the block row anyway (smooth upsampling, which needs context rows).
  const int rowsInGroup = state_->info.max_v_samp_factor;
  const int restOfGroup = std::min(count, (rowsInGroup - RowsDone() % rowsInGroup) % rowsInGroup);
  if (restOfGroup > 0) {
    ReadAndDrop(restOfGroup);
    count -= restOfGroup;
  }
  if (count > 0 && !state_->SkipScanlines(static_cast<JDIMENSION>(count))) {
    state_->ThrowDecodeError();
  }
}

void JpegDecompressor::ReadAndDrop(int count) {
  std::vector<std::uint8_t> dropped(3 * static_cast<std::size_t>(Width()));
  std::uint8_t* const row[] = {dropped.data()};
  for (int read = 0; read < count; ++read) {
    ReadRows(row);
  }
}

bool JpegDecompressor::RowsStandAlone() const {
  return !state_->multipleScans && !state_->info.quantize_colors;
}

int JpegDecompressor::RowsPerBlockRow() const {
  return state_->info.max_v_samp_factor * DCTSIZE;
}

int JpegDecompressor::RowsDone() const {
  return static_cast<int>(state_->info.output_scanline);
}

void JpegDecompressor::Finish() {
  // The last row is read, not skipped: libjpeg takes a skip to the end as the
  // end of the data, and would not read the markers after it as a load does.
  if (RowsDone() < Height()) {
    SkipRows(Height() - 1 - RowsDone());
    std::vector<std::uint8_t> lastRow(3 * static_cast<std::size_t>(Width()));
    std::uint8_t* const row[] = {lastRow.data()};
    ReadRows(row);
  }
  if (!state_->FinishDecompress()) {
    state_->ThrowDecodeError();
  }
}

}  // namespace mosaiku
