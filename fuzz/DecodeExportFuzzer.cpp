// libFuzzer target: any bytes through the decode (JPEG, PNG or WebP, told by
// their first bytes, EXIF orientation included) and the page writer. The
// first byte picks the display depth, the orientation policy and the table
// settings, so the palette paths and every cell size are reached too; the
// rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/loading/PictureLoader.h"

namespace {

class DiscardingSink final : public mosaiku::ByteSink {
 public:
  void Write(std::string_view) override {}
};

// Enough for any picture a seed holds (227 x 149), small enough that a header
// declaring megapixels is refused at once: decoding and writing the grey page
// of such a picture would spend the run on one input without reaching new code.
constexpr std::size_t kFuzzMemoryBudget = std::size_t{2} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t control = data[0];
  const int displayDepth = (control & 1) ? 8 : 24;
  const auto orientation = (control & 0x80) ? mosaiku::OrientationPolicy::KeepStored
                                            : mosaiku::OrientationPolicy::TurnUpright;
  const mosaiku::TableSettings settings{
      .CellSize = 1 + (control >> 1) % 50, .Spacing = control % 11, .Padding = (control >> 3) % 11};
  try {
    const mosaiku::Picture picture = mosaiku::DecodePicture(
        std::span(data + 1, size - 1), displayDepth, orientation, kFuzzMemoryBudget);
    DiscardingSink sink;
    mosaiku::WriteHtmlTable(picture, settings, sink);
  } catch (const mosaiku::Error&) {
    // Refusing a bad file is the expected outcome; only crashes and hangs are findings.
  }
  return 0;
}
