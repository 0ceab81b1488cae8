// libFuzzer target: any bytes through the decode (JPEG, PNG, WebP, HEIF or
// GIF, told by their first bytes, EXIF orientation included) and the page
// writer, both the way the window does it (the whole picture, then its page) and the way the
// converter does it (the rows streamed where the library allows, read ahead
// on a second thread). The two pages must be the same byte for byte: a file
// that decodes whole but streams differently aborts the run. The first byte
// picks the display depth, the orientation policy and the table settings, so
// the palette paths and every cell size are reached too, and for a GIF the
// frame asked for (1 to 4, so that disposals are reached); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/ReadAheadRows.h"
#include "mosaiku/loading/PictureFormat.h"
#include "mosaiku/loading/PictureLoader.h"

namespace {

class StringSink final : public mosaiku::ByteSink {
 public:
  void Write(std::string_view bytes) override { page.append(bytes); }
  std::string page;
};

// Enough for any picture a seed holds (227 x 149), small enough that a header
// declaring megapixels is refused at once: decoding and writing the grey page
// of such a picture would spend the run on one input without reaching new code.
constexpr std::size_t kFuzzMemoryBudget = std::size_t{2} << 20;

struct Input {
  std::span<const std::uint8_t> file;
  int displayDepth;
  mosaiku::OrientationPolicy orientation;
  mosaiku::TableSettings settings;
  int frame;
};

// A GIF's frame is picked too, so that the disposals are reached.
int FrameOf(std::span<const std::uint8_t> file, std::uint8_t control) {
  return mosaiku::FormatOf(file) == mosaiku::PictureFormat::Gif ? 1 + (control >> 5) % 4 : 1;
}

Input ReadControlByte(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t control = data[0];
  return {.file = std::span(data + 1, size - 1),
          .displayDepth = (control & 1) ? 8 : 24,
          .orientation = (control & 0x80) ? mosaiku::OrientationPolicy::KeepStored
                                          : mosaiku::OrientationPolicy::TurnUpright,
          .settings = {.CellSize = 1 + (control >> 1) % 50,
                       .Spacing = control % 11,
                       .Padding = (control >> 3) % 11},
          .frame = FrameOf(std::span(data + 1, size - 1), control)};
}

// The window's way: the whole picture, then its page. Nothing for a file it refuses.
std::optional<std::string> WholePicturePage(const Input& input) {
  try {
    mosaiku::LoadPolicy policy(input.orientation);
    policy.frame = input.frame;
    const mosaiku::Picture picture =
        mosaiku::DecodePicture(input.file, input.displayDepth, policy, kFuzzMemoryBudget);
    StringSink sink;
    mosaiku::WriteHtmlTable(picture, input.settings, sink);
    return std::move(sink.page);
  } catch (const mosaiku::Error&) {
    return std::nullopt;
  }
}

// The converter's way: rows as they decode, a few batches ahead on a thread of their own.
std::optional<std::string> StreamedPage(const Input& input, std::string& refusal) {
  try {
    mosaiku::LargeBuffer file = mosaiku::LargeBuffer::TryAllocate(input.file.size());
    if (!input.file.empty()) {
      std::memcpy(file.data(), input.file.data(), input.file.size());
    }
    // As a single run converts: a tall JPEG of one scan is decoded in two parts.
    mosaiku::LoadPolicy policy(input.orientation);
    policy.secondCore = mosaiku::SecondCore::Used;
    policy.frame = input.frame;
    const std::unique_ptr<mosaiku::RowSource> decoded =
        mosaiku::OpenPictureRows(std::move(file), input.displayDepth, policy, kFuzzMemoryBudget);
    mosaiku::ReadAheadRows rows(*decoded, mosaiku::RowsSampledBy(input.settings));
    StringSink sink;
    mosaiku::WriteHtmlTable(rows, input.settings, sink);
    return std::move(sink.page);
  } catch (const mosaiku::Error& error) {
    refusal = error.what();
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Input input = ReadControlByte(data, size);
  const std::optional<std::string> whole = WholePicturePage(input);
  std::string refusal;
  const std::optional<std::string> streamed = StreamedPage(input, refusal);
  // A file the whole decode refuses may stream (libjpeg's buffers are smaller
  // than a whole picture); one it accepts must stream to the same page.
  if (whole && !streamed) {
    std::fprintf(stderr, "the file decodes whole but its stream fails: %s\n", refusal.c_str());
    std::abort();
  }
  if (whole && *whole != *streamed) {
    std::fprintf(stderr, "the streamed page differs from the whole picture's page\n");
    std::abort();
  }
  return 0;
}
