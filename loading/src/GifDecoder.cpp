// The one place that calls giflib. giflib reports through return codes, so no
// longjmp is involved; its file object is held by an owner that closes it on
// every way out.
#include "GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "MemoryRule.h"
#include "OverMatte.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/LargeBuffer.h"

namespace mosaiku {
namespace {

constexpr std::size_t kRgbaBytes = 4;
// The screen is composed as RGBA, then made into the picture (RGB and its
// mask) while the composition is still held.
constexpr std::size_t kBytesPerScreenPixel = kRgbaBytes + 3 + 1;
// Browsers take a disposal of 4 as "previous", as early encoders wrote it.
constexpr int kDisposePreviousOfOldEncoders = 4;

std::string ReasonOf(int code) {
  switch (code) {
    case D_GIF_ERR_READ_FAILED:
      return "the file ends too soon";
    case D_GIF_ERR_NOT_GIF_FILE:
      return "not a GIF file";
    case D_GIF_ERR_NO_SCRN_DSCR:
      return "no screen descriptor";
    case D_GIF_ERR_NO_IMAG_DSCR:
      return "no image descriptor";
    case D_GIF_ERR_NO_COLOR_MAP:
      return "a frame has no colour table";
    case D_GIF_ERR_WRONG_RECORD:
      return "a block of unknown type";
    case D_GIF_ERR_DATA_TOO_BIG:
      return "a frame holds more pixels than it declares";
    case D_GIF_ERR_IMAGE_DEFECT:
      return "damaged image data";
    case D_GIF_ERR_EOF_TOO_SOON:
      return "a frame's image data ends before the frame does";
    default:
      return "decoding failed (giflib error " + std::to_string(code) + ")";
  }
}

[[noreturn]] void ThrowGifError(int code) {
  if (code == D_GIF_ERR_NOT_ENOUGH_MEM) {
    throw std::bad_alloc();
  }
  throw Error("GIF error: " + ReasonOf(code));
}

// An open GIF read from memory, closed on every way out.
class GifReader {
 public:
  explicit GifReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {
    int error = 0;
    gif_ = DGifOpen(this, &GifReader::Read, &error);
    if (!gif_) {
      ThrowGifError(error);
    }
  }
  ~GifReader() { DGifCloseFile(gif_, nullptr); }
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  const GifFileType& File() const { return *gif_; }

  GifRecordType NextRecord() {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    Check(DGifGetRecordType(gif_, &type));
    return type;
  }

  // The next frame's descriptor. giflib keeps a copy of every descriptor it
  // reads; they are dropped at once, so that memory does not grow with the
  // number of frames.
  const GifImageDesc& ReadFrameDescriptor() {
    Check(DGifGetImageDesc(gif_));
    GifFreeSavedImages(gif_);
    gif_->ImageCount = 0;
    return gif_->Image;
  }

  void ReadRow(GifPixelType* row, int width) { Check(DGifGetLine(gif_, row, width)); }

  // The image data of the current frame not yet read, passed over undecoded.
  void SkipFrameData(bool started) {
    GifByteType* block = nullptr;
    if (!started) {
      int codeSize = 0;
      Check(DGifGetCode(gif_, &codeSize, &block));
    } else {
      Check(DGifGetCodeNext(gif_, &block));
    }
    while (block != nullptr) {
      Check(DGifGetCodeNext(gif_, &block));
    }
  }

  // An extension; a graphic control block's contents are stored in `control`.
  void ReadExtension(GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    Check(DGifGetExtension(gif_, &code, &block));
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
      DGifExtensionToGCB(block[0], block + 1, &control);
    }
    while (block != nullptr) {
      Check(DGifGetExtensionNext(gif_, &block));
    }
  }

 private:
  static int Read(GifFileType* gif, GifByteType* into, int wanted) {
    auto& rest = static_cast<GifReader*>(gif->UserData)->rest_;
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(std::max(wanted, 0)));
    std::memcpy(into, rest.data(), count);
    rest = rest.subspan(count);
    return static_cast<int>(count);
  }

  void Check(int result) {
    if (result == GIF_ERROR) {
      ThrowGifError(gif_->Error);
    }
  }

  std::span<const std::uint8_t> rest_;
  GifFileType* gif_ = nullptr;
};

// A frame's rectangle clipped to the screen; empty where it lies outside.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

ScreenArea Clipped(const GifImageDesc& frame, int screenWidth, int screenHeight) {
  ScreenArea area;
  area.left = std::min(frame.Left, screenWidth);
  area.top = std::min(frame.Top, screenHeight);
  area.width = std::clamp(frame.Width, 0, screenWidth - area.left);
  area.height = std::clamp(frame.Height, 0, screenHeight - area.top);
  return area;
}

// The rows of a frame in the order they are stored: top to bottom, or in the
// four passes of an interlaced frame.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) {
      rows.push_back(y);
    }
    return rows;
  }
  constexpr std::array<int, 4> kFirst = {0, 4, 2, 1};
  constexpr std::array<int, 4> kStep = {8, 8, 4, 2};
  for (std::size_t pass = 0; pass < kFirst.size(); ++pass) {
    for (int y = kFirst[pass]; y < height; y += kStep[pass]) {
      rows.push_back(y);
    }
  }
  return rows;
}

// The screen as the frames so far have drawn it, RGBA, transparent at first.
class Screen {
 public:
  Screen(int width, int height)
      : width_(width),
        height_(height),
        pixels_(
            LargeBuffer::TryAllocateZeroed(kRgbaBytes * std::size_t(width) * std::size_t(height))) {
    if (!pixels_.data()) {
      throw PictureTooLarge(width, height);
    }
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t* At(int x, int y) {
    return pixels_.data() + kRgbaBytes * (std::size_t(y) * std::size_t(width_) + std::size_t(x));
  }

  void Clear(const ScreenArea& area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
      std::memset(At(area.left, y), 0, kRgbaBytes * std::size_t(area.width));
    }
  }
  std::vector<std::uint8_t> Copy(const ScreenArea& area) {
    std::vector<std::uint8_t> copy;
    copy.reserve(kRgbaBytes * std::size_t(area.width) * std::size_t(area.height));
    for (int y = area.top; y < area.top + area.height; ++y) {
      copy.insert(copy.end(), At(area.left, y), At(area.left, y) + kRgbaBytes * area.width);
    }
    return copy;
  }
  void Restore(const ScreenArea& area, const std::vector<std::uint8_t>& copy) {
    const std::size_t rowBytes = kRgbaBytes * std::size_t(area.width);
    if (rowBytes == 0) {
      return;  // an empty area's copy holds no bytes, not even an address
    }
    for (int y = 0; y < area.height; ++y) {
      std::memcpy(At(area.left, area.top + y), copy.data() + rowBytes * std::size_t(y), rowBytes);
    }
  }

  // The screen laid over the matte, its transparent pixels marked where the policy keeps them.
  Picture ToPicture(const TransparencyPolicy& transparency) {
    Picture picture = Picture::CreateRgb(width_, height_);
    if (transparency.keepTransparent && AnyTransparent()) {
      picture.AddTransparencyMask();
    }
    for (int y = 0; y < height_; ++y) {
      RowOverMatte(At(0, y), 4, picture.Row(y), width_, transparency.matte, picture.MaskRow(y));
    }
    return picture;
  }

 private:
  bool AnyTransparent() {
    const std::uint8_t* const end = pixels_.data() + pixels_.size();
    for (const std::uint8_t* alpha = pixels_.data() + 3; alpha < end; alpha += kRgbaBytes) {
      if (*alpha == 0) {
        return true;
      }
    }
    return false;
  }

  int width_;
  int height_;
  LargeBuffer pixels_;
};

// What one frame's graphic control block says; no block is "no transparency,
// disposal unspecified".
GraphicsControlBlock NoControlBlock() {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  return control;
}

bool RestoresPrevious(const GraphicsControlBlock& control) {
  return control.DisposalMode == DISPOSE_PREVIOUS ||
         control.DisposalMode == kDisposePreviousOfOldEncoders;
}

std::string FramesText(int count) {
  return count == 1 ? "1 frame" : std::to_string(count) + " frames";
}

// Composes frames 1 to `wanted` on the screen, each earlier frame disposed
// of before the next is drawn.
class Composition {
 public:
  Composition(GifReader& reader, std::size_t memoryBudget, int wanted,
              std::uint64_t decodedPixelLimit)
      : reader_(reader),
        memoryBudget_(memoryBudget),
        wanted_(wanted),
        decodedPixelLimit_(decodedPixelLimit) {}

  Screen Run() {
    GraphicsControlBlock control = NoControlBlock();
    for (;;) {
      switch (reader_.NextRecord()) {
        case EXTENSION_RECORD_TYPE:
          reader_.ReadExtension(control);
          break;
        case IMAGE_DESC_RECORD_TYPE:
          ++frames_;
          DrawFrame(reader_.ReadFrameDescriptor(), control);
          if (frames_ == wanted_) {
            return std::move(*screen_);
          }
          control = NoControlBlock();
          break;
        case TERMINATE_RECORD_TYPE:
          throw Error(frames_ == 0 ? std::string("GIF error: the file holds no frame")
                                   : "GIF error: frame " + std::to_string(wanted_) +
                                         " asked for, but the GIF has " + FramesText(frames_));
        default:
          ThrowGifError(D_GIF_ERR_WRONG_RECORD);
      }
    }
  }

 private:
  // The screen is made at the first frame: a screen descriptor that gives a
  // side of 0 takes it from that frame, as browsers do.
  void MakeScreen(const GifImageDesc& frame) {
    const GifFileType& file = reader_.File();
    const int width = file.SWidth > 0 ? file.SWidth : frame.Left + frame.Width;
    const int height = file.SHeight > 0 ? file.SHeight : frame.Top + frame.Height;
    if (width <= 0 || height <= 0) {
      throw Error("GIF error: the screen is " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels");
    }
    RequireMemoryFor(width, height, kBytesPerScreenPixel, memoryBudget_);
    screen_.emplace(width, height);
  }

  void DisposeOfLastFrame() {
    if (last_.DisposalMode == DISPOSE_BACKGROUND) {
      screen_->Clear(lastArea_);
    } else if (RestoresPrevious(last_)) {
      screen_->Restore(lastArea_, beforeLast_);
    }
    beforeLast_.clear();
  }

  void DrawFrame(const GifImageDesc& frame, const GraphicsControlBlock& control) {
    if (!screen_) {
      MakeScreen(frame);
    } else {
      DisposeOfLastFrame();
    }
    const ScreenArea area = Clipped(frame, screen_->Width(), screen_->Height());
    if (frames_ < wanted_ && RestoresPrevious(control)) {
      beforeLast_ = screen_->Copy(area);
    }
    last_ = control;
    lastArea_ = area;
    if (area.width == 0 || area.height == 0) {
      reader_.SkipFrameData(false);
      return;
    }
    const ColorMapObject* palette =
        frame.ColorMap != nullptr ? frame.ColorMap : reader_.File().SColorMap;
    if (palette == nullptr) {
      ThrowGifError(D_GIF_ERR_NO_COLOR_MAP);
    }
    DecodeRows(frame, area, *palette, control.TransparentColor);
  }

  // The frame's rows up to the last that shows on the screen; the rest of its
  // data is passed over.
  void DecodeRows(const GifImageDesc& frame, const ScreenArea& area, const ColorMapObject& palette,
                  int transparentIndex) {
    const std::vector<int> order = StoredRowOrder(frame.Height, frame.Interlace);
    std::size_t rowsToDecode = 0;
    for (int shown = 0; shown < area.height; ++rowsToDecode) {
      shown += order[rowsToDecode] < area.height ? 1 : 0;
    }
    decodedPixels_ += std::uint64_t(frame.Width) * rowsToDecode;
    if (decodedPixels_ > decodedPixelLimit_) {
      throw Error("GIF error: frame " + std::to_string(wanted_) + " needs more than " +
                  std::to_string(decodedPixelLimit_) + " pixels decoded to be made");
    }
    std::vector<GifPixelType> row(static_cast<std::size_t>(frame.Width));
    for (std::size_t stored = 0; stored < rowsToDecode; ++stored) {
      reader_.ReadRow(row.data(), frame.Width);
      if (order[stored] < area.height) {
        DrawRow(row.data(), area, area.top + order[stored], palette, transparentIndex);
      }
    }
    if (rowsToDecode < order.size()) {
      reader_.SkipFrameData(true);
    }
  }

  void DrawRow(const GifPixelType* indices, const ScreenArea& area, int y,
               const ColorMapObject& palette, int transparentIndex) {
    std::uint8_t* pixel = screen_->At(area.left, y);
    for (int x = 0; x < area.width; ++x, pixel += kRgbaBytes) {
      const int index = indices[x];
      if (index == transparentIndex) {
        continue;
      }
      // An index past the palette is black, as the palette's unused slots are.
      static constexpr GifColorType kBlack{0, 0, 0};
      const GifColorType& colour = index < palette.ColorCount ? palette.Colors[index] : kBlack;
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
      pixel[3] = 255;
    }
  }

  GifReader& reader_;
  std::size_t memoryBudget_;
  int wanted_;
  std::uint64_t decodedPixelLimit_;
  std::optional<Screen> screen_;
  int frames_ = 0;
  std::uint64_t decodedPixels_ = 0;
  // The frame drawn last, where it lies and what lay there before it, for its disposal.
  GraphicsControlBlock last_ = NoControlBlock();
  ScreenArea lastArea_;
  std::vector<std::uint8_t> beforeLast_;
};

}  // namespace

DecodedPicture DecodeGif(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                         const TransparencyPolicy& transparency, int frame,
                         std::uint64_t decodedPixelLimit) {
  if (frame < 1) {
    throw Error("GIF error: frame " + std::to_string(frame) + " asked for; frames count from 1");
  }
  GifReader reader(bytes);
  // Memory the system refuses on the way refuses the picture, as the budget does.
  try {
    Screen screen = Composition(reader, memoryBudget, frame, decodedPixelLimit).Run();
    return {screen.ToPicture(transparency), {}};
  } catch (const std::bad_alloc&) {
    throw PictureTooLarge(reader.File().SWidth, reader.File().SHeight);
  }
}

}  // namespace mosaiku
