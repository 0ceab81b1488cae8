#pragma once

#include <cstddef>
#include <optional>

namespace mosaiku {

// The two readings DecodeMemoryBudget is made of, each with a POSIX and a
// Windows body.

// Bytes the system has free for a new allocation, other programs' use counted.
std::size_t SystemFreeMemory();

// Bytes this process's own limits still leave it (memory cgroups and rlimits
// on Linux, the job object's limits on Windows); nothing where none is set.
std::optional<std::size_t> RoomUnderOwnLimits();

}  // namespace mosaiku
