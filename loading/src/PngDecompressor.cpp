// The one place that calls libpng. Like libjpeg, libpng leaves on a fatal
// error through longjmp, so the same rule holds as in JpegDecompressor.cpp:
// the functions that hold a setjmp keep nothing with a destructor in their
// frames and report failure by returning false; the C++ work (allocating,
// throwing) happens between them, and the State's destructor frees libpng's
// structures on every way out.
#include "PngDecompressor.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "OverMatte.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/LargeBuffer.h"

namespace mosaiku {
namespace {

constexpr std::size_t kRgbBytes = 3;

// Where libpng reads from: the file in memory.
struct MemorySource {
  std::span<const std::uint8_t> bytes;
  std::size_t next = 0;
};

struct ErrorReport {
  char message[256];
  bool outOfMemory;  // an allocation failed, which libpng reports as an error or a warning
};

extern "C" void KeepMessageAndLeave(png_structp png, png_const_charp message) {
  auto* report = static_cast<ErrorReport*>(png_get_error_ptr(png));
  std::strncpy(report->message, message ? message : "", sizeof report->message - 1);
  report->message[sizeof report->message - 1] = '\0';
  png_longjmp(png, 1);
}

// libpng's own allocations, so that a failed one is told from damage.
extern "C" png_voidp AllocateForLibpng(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (!memory) {
    static_cast<ErrorReport*>(png_get_mem_ptr(png))->outOfMemory = true;
  }
  return memory;
}

extern "C" void FreeForLibpng(png_structp, png_voidp memory) {
  std::free(memory);
}

// Warnings (a damaged ancillary chunk, an unknown one) are not worth a word:
// libpng skips what it cannot use and the picture comes out whole.
extern "C" void IgnoreWarning(png_structp, png_const_charp) {}

extern "C" void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->next) {
    png_error(png, "Unexpected end of file");
  }
  std::memcpy(out, source->bytes.data() + source->next, length);
  source->next += length;
}

}  // namespace

struct PngDecompressor::State {
  ErrorReport report{};
  MemorySource source;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool interlaced = false;
  TransparencyPolicy transparency;
  int channels = 0;               // of the transformed rows: grey, grey and alpha, RGB or RGBA
  std::vector<std::uint8_t> row;  // one transformed row, when it cannot land in the picture

  ~State() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

  [[noreturn]] void ThrowDecodeError() const {
    if (report.outOfMemory) {
      ThrowOutOfMemory();
    }
    throw Error(std::string("PNG error: ") + report.message);
  }

  // Named by the picture's size once the header has told it.
  [[noreturn]] void ThrowOutOfMemory() const {
    if (width == 0 || height == 0) {
      throw std::bad_alloc();
    }
    throw NotEnoughMemory();
  }

  PictureTooLarge NotEnoughMemory() const { return PictureTooLarge(width, height); }

  void Create(std::span<const std::uint8_t> bytes) {
    source.bytes = bytes;
    png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &report, KeepMessageAndLeave,
                                   IgnoreWarning, &report, AllocateForLibpng, FreeForLibpng);
    if (png) {
      info = png_create_info_struct(png);
    }
    if (!png || !info) {
      throw std::bad_alloc();
    }
    png_set_read_fn(png, &source, ReadFromMemory);
  }

  // Samples as stored: palettes and grey below 8 bits expanded, 16 bits
  // scaled to 8 with rounding, tRNS turned into alpha; no gamma or colour
  // profile is applied. Grey stays one channel until it is laid over white.
  bool ReadHeader() {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_set_expand(png);
    png_set_scale_16(png);
    if (interlaced) {
      png_set_interlace_handling(png);
    }
    png_read_update_info(png, info);
    channels = png_get_channels(png, info);
    return true;
  }

  // A header may declare a picture of millions of pixels a side in a few
  // dozen bytes; it is refused before anything large is allocated.
  void CheckMemory(std::size_t memoryBudget) const {
    const std::size_t pixels = std::size_t{width} * std::size_t{height};
    const std::size_t wholeImage = interlaced && channels != 3 ? pixels * channels : 0;
    const std::size_t mask = KeepsTransparency() ? pixels : 0;
    if (pixels * kRgbBytes + wholeImage + mask > memoryBudget) {
      throw NotEnoughMemory();
    }
  }

  // Grey and alpha, or RGBA: the samples have alpha.
  bool KeepsTransparency() const { return transparency.keepTransparent && channels % 2 == 0; }

  bool ReadRows(Picture& picture, int first, int count) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    for (int y = first; y < first + count; ++y) {
      std::uint8_t* samples = channels == 3 ? picture.Row(y) : row.data();
      png_read_row(png, samples, nullptr);
      RowOverMatte(samples, channels, picture.Row(y), static_cast<int>(width), transparency.matte,
                   picture.MaskRow(y));
    }
    return true;
  }

  bool ReadImage(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    png_read_image(png, rows);
    return true;
  }

  bool ReadEnd() {
    if (setjmp(png_jmpbuf(png)) != 0) {
      return false;
    }
    png_read_end(png, nullptr);
    return true;
  }
};

PngDecompressor::PngDecompressor(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                                 const TransparencyPolicy& transparency)
    : state_(std::make_unique<State>()) {
  state_->transparency = transparency;
  state_->Create(bytes);
  if (!state_->ReadHeader()) {
    state_->ThrowDecodeError();
  }
  state_->CheckMemory(memoryBudget);
  if (state_->channels != 3) {
    try {
      state_->row.resize(static_cast<std::size_t>(state_->channels) * state_->width);
    } catch (const std::bad_alloc&) {
      state_->ThrowOutOfMemory();
    }
  }
}

PngDecompressor::~PngDecompressor() = default;

int PngDecompressor::Width() const {
  return static_cast<int>(state_->width);
}
int PngDecompressor::Height() const {
  return static_cast<int>(state_->height);
}
bool PngDecompressor::Interlaced() const {
  return state_->interlaced;
}

Picture PngDecompressor::CreatePicture(int width, int height) const {
  Picture picture = Picture::CreateRgb(width, height);
  if (state_->KeepsTransparency()) {
    picture.AddTransparencyMask();
  }
  return picture;
}

void PngDecompressor::ReadRows(Picture& picture, int first, int count) {
  if (!state_->ReadRows(picture, first, count)) {
    state_->ThrowDecodeError();
  }
}

Picture PngDecompressor::ReadPicture() {
  Picture picture = CreatePicture(Width(), Height());
  if (!Interlaced()) {
    ReadRows(picture, 0, Height());
    return picture;
  }
  std::vector<std::uint8_t*> rows(static_cast<std::size_t>(Height()));
  for (int y = 0; y < Height(); ++y) {
    rows[static_cast<std::size_t>(y)] = picture.Row(y);
  }

  // Adam7 fills every row once per pass, so libpng needs the whole image in
  // its own layout; RGB is that layout already.
  const int channels = state_->channels;
  LargeBuffer samples;
  if (channels != 3) {
    const std::size_t rowBytes = static_cast<std::size_t>(channels) * state_->width;
    samples = LargeBuffer::TryAllocate(rowBytes * state_->height);
    if (!samples.data()) {
      throw state_->NotEnoughMemory();
    }
    for (std::size_t y = 0; y < rows.size(); ++y) {
      rows[y] = samples.data() + y * rowBytes;
    }
  }
  if (!state_->ReadImage(rows.data())) {
    state_->ThrowDecodeError();
  }
  if (channels != 3) {
    for (int y = 0; y < Height(); ++y) {
      RowOverMatte(rows[static_cast<std::size_t>(y)], channels, picture.Row(y), Width(),
                   state_->transparency.matte, picture.MaskRow(y));
    }
  }
  return picture;
}

void PngDecompressor::Finish() {
  if (!state_->ReadEnd()) {
    state_->ThrowDecodeError();
  }
}

ColourDescription PngDecompressor::Colour() const {
  ColourDescription colour;
  if (png_get_valid(state_->png, state_->info, PNG_INFO_sRGB)) {
    return colour;
  }
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (png_get_iCCP(state_->png, state_->info, &name, &compression, &profile, &length) != 0) {
    colour.iccProfile.assign(profile, profile + length);
  }
  return colour;
}

bool IsInterlacedPng(std::span<const std::uint8_t> bytes) {
  // Only the header is read, so no picture is allocated whatever its size.
  return PngDecompressor(bytes, std::numeric_limits<std::size_t>::max()).Interlaced();
}

}  // namespace mosaiku
