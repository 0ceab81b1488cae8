// libFuzzer target: any bytes through the check of a HEIF file's boxes that
// runs before libheif decodes anything (HeifGridCheck.cpp), without libheif.
// The check must end, soon and within bounded memory, in a pass or in an
// Error (the refusal or the memory refusal): anything else is a fault. The
// primary item is the one the file's first `pitm` box names, as libheif would
// report it; the first byte picks the bytes a pixel takes and the budget.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "HeifGridCheck.h"
#include "mosaiku/core/Error.h"

namespace {

// The item the first `pitm` box (version 0, a 2-byte item) names; 1 where there is none.
std::uint32_t FirstPrimaryItem(std::span<const std::uint8_t> file) {
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t at = text.find("pitm");
  if (at == std::string_view::npos || file.size() - at < 10) {
    return 1;
  }
  return std::uint32_t(file[at + 8]) << 8 | file[at + 9];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t control = data[0];
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  const std::size_t bytesPerPixel = 3 + std::size_t(control % 7) * 3;
  const std::size_t memoryBudget = (control & 0x80) ? std::size_t{1} << 42 : std::size_t{64} << 20;
  try {
    mosaiku::RequireDerivedPicturesAsDeclared(file, FirstPrimaryItem(file), bytesPerPixel,
                                              memoryBudget);
  } catch (const mosaiku::Error&) {
  }
  return 0;
}
