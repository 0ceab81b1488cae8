#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace mosaiku {

// The soft resource limits that make an allocation fail in this process, as
// getrlimit answers them; nothing where there is no limit.
struct ProcessLimits {
  std::optional<std::size_t> addressSpace = {};  // RLIMIT_AS, against the mapped size
  std::optional<std::size_t> data = {};          // RLIMIT_DATA, against the private writable size
};

// Bytes a new allocation of this process can still get, the least of: the
// system's MemAvailable; each memory cgroup the process is in, and each of
// their ancestors, its limit less what it uses (a container's limit, or a
// systemd scope's); and each of `limits` less what the process has mapped.
// Everything is read below `root`, a tree laid out as / is (proc/self/...,
// the cgroup mounts that proc/self/mountinfo names). Nothing where none of
// them says anything.
std::optional<std::size_t> FreeMemoryUnder(const std::filesystem::path& root,
                                           const ProcessLimits& limits);

// The two parts of it: what the system reports as available (MemAvailable),
// and what the process's own limits (its memory cgroups, `limits`) leave.
std::optional<std::size_t> SystemMemoryUnder(const std::filesystem::path& root);
std::optional<std::size_t> RoomUnderLimits(const std::filesystem::path& root,
                                           const ProcessLimits& limits);

// This process's limits, as they stand now.
ProcessLimits LimitsOfThisProcess();

}  // namespace mosaiku
