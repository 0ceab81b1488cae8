/*
 * Caps a decode's memory by system and process limits.
 */
#include "AvailableMemory.h"

#include <algorithm>

#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

std::size_t DecodeMemoryBudget() {
  const std::size_t system = SystemFreeMemory() / 2;
  const std::optional<std::size_t> own = RoomUnderOwnLimits();
  // With 1000 free and 400 of own room: min(500, 350) = 350.
  return own ? (std::min)(system, *own - *own / 8) : system;
}

}  // namespace mosaiku
