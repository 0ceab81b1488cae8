// WebAssembly has no processes to start: the HEIF decode runs here, in the
// program's own memory, which the module's largest size bounds. A HEIF file
// that drives libheif wild can at most end this module's run, never touch the
// machine outside it.
#include <emscripten/heap.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "HeifDecoder.h"
#include "HeifDecodingProcess.h"

namespace mosaiku {
namespace {

// What the module's memory can still grow by.
std::size_t RoomLeftInTheModule() {
  const std::size_t most = emscripten_get_heap_max();
  const std::size_t used = reinterpret_cast<std::uintptr_t>(sbrk(0));
  return most > used ? most - used : 0;
}

}  // namespace

DecodedPicture DecodeHeifApart(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                               const TransparencyPolicy& transparency) {
  return DecodeHeif(bytes, std::min(memoryBudget, RoomLeftInTheModule()), transparency);
}

}  // namespace mosaiku
