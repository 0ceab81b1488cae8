#include "mosaiku/loading/MemoryLimits.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKibibyte = 1024;
// cgroup v1 writes "no limit" as the largest page-aligned signed 64-bit
// number; nothing real comes near this (nor fits a 32-bit size_t, where such
// a number is no number).
constexpr std::uint64_t kNoV1Limit = std::uint64_t{1} << 62;

constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

// The number the whole text is ("max", "123abc" and "" are none), read whole
// where size_t has 32 bits too.
std::optional<std::uint64_t> NumberIn(std::string_view text) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last) {
    return std::nullopt;
  }
  return value;
}

// A count beyond what size_t holds is as good as no limit.
std::size_t Saturated(std::uint64_t count) {
  return count > kMost ? kMost : static_cast<std::size_t>(count);
}

// Kibibytes in bytes.
std::size_t BytesOfKibibytes(std::uint64_t kibibytes) {
  return kibibytes > kMost / kKibibyte ? kMost : static_cast<std::size_t>(kibibytes) * kKibibyte;
}

std::optional<std::string> FirstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) {
    return std::nullopt;
  }
  return line;
}

std::optional<std::uint64_t> NumberInFile(const fs::path& file) {
  const std::optional<std::string> line = FirstLineOf(file);
  return line ? NumberIn(*line) : std::nullopt;
}

// "Key: value [kB]" lines (/proc/meminfo, /proc/self/status) or "key value"
// lines (memory.stat): the value of `key`, in bytes where the line says kB.
std::optional<std::size_t> KeyedValue(const fs::path& file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    std::string number;
    std::string unit;
    words >> name >> number >> unit;
    if (name.ends_with(':')) {
      name.pop_back();
    }
    if (name == key) {
      const std::optional<std::uint64_t> value = NumberIn(number);
      if (!value) {
        return std::nullopt;
      }
      return unit == "kB" ? BytesOfKibibytes(*value) : Saturated(*value);
    }
  }
  return std::nullopt;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

// mountinfo writes a blank, tab, line break and backslash in a path as \ooo.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] == '\\' && at + 3 < field.size()) {
      const std::string_view digits = field.substr(at + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        text +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        at += 3;
        continue;
      }
    }
    text += field[at];
  }
  return text;
}

enum class CgroupVersion { V1, V2 };

// Where a memory cgroup hierarchy is mounted: its folder, and which cgroup
// that folder shows (the hierarchy's root, unless a container mounted only its own part).
struct CgroupMount {
  CgroupVersion version;
  std::string root;
  std::string mountPoint;
};

std::vector<CgroupMount> MemoryCgroupMounts(const fs::path& root) {
  std::vector<CgroupMount> mounts;
  std::ifstream in(root / "proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const std::vector<std::string> fields = Split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) {
      continue;
    }
    const std::string& type = dash[1];
    const std::vector<std::string> superOptions = Split(dash[3], ',');
    const bool hasMemory =
        std::find(superOptions.begin(), superOptions.end(), "memory") != superOptions.end();
    if (type == "cgroup2") {
      mounts.push_back({CgroupVersion::V2, Unescaped(fields[3]), Unescaped(fields[4])});
    } else if (type == "cgroup" && hasMemory) {
      mounts.push_back({CgroupVersion::V1, Unescaped(fields[3]), Unescaped(fields[4])});
    }
  }
  return mounts;
}

// The process's cgroup in each hierarchy that can hold a memory limit: the
// unified one ("0::/path") and a v1 one with the memory controller.
struct ProcessCgroup {
  CgroupVersion version;
  std::string path;
};

std::vector<ProcessCgroup> CgroupsOfProcess(const fs::path& root) {
  std::vector<ProcessCgroup> cgroups;
  std::ifstream in(root / "proc/self/cgroup");
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      continue;
    }
    const std::string_view id = std::string_view(line).substr(0, first);
    const std::vector<std::string> controllers =
        Split(line.substr(first + 1, second - first - 1), ',');
    const std::string path = line.substr(second + 1);
    if (id == "0" && controllers == std::vector<std::string>{""}) {
      cgroups.push_back({CgroupVersion::V2, path});
    } else if (std::find(controllers.begin(), controllers.end(), "memory") != controllers.end()) {
      cgroups.push_back({CgroupVersion::V1, path});
    }
  }
  return cgroups;
}

// The cgroup's place below the mount's folder, where the mount shows it.
std::optional<fs::path> PlaceUnder(const CgroupMount& mount, std::string cgroup) {
  while (cgroup.size() > 1 && cgroup.ends_with('/')) {
    cgroup.pop_back();
  }
  if (mount.root == "/") {
    return fs::path(cgroup).relative_path();
  }
  if (cgroup == mount.root || cgroup.starts_with(mount.root + "/")) {
    return fs::path(cgroup.substr(mount.root.size())).relative_path();
  }
  return std::nullopt;
}

struct CgroupFiles {
  const char* limit;
  const char* usage;
  const char* reclaimable;  // memory.stat's key for file pages the kernel drops first
};

constexpr CgroupFiles kV2Files{"memory.max", "memory.current", "inactive_file"};
constexpr CgroupFiles kV1Files{"memory.limit_in_bytes", "memory.usage_in_bytes",
                               "total_inactive_file"};

// What one cgroup leaves: its limit less its usage. Its usage counts the page
// cache it has read and written, and the kernel drops the inactive part of
// that before it refuses memory, as MemAvailable counts it free.
std::optional<std::size_t> CgroupRoom(const fs::path& folder, const CgroupFiles& files) {
  const std::optional<std::uint64_t> written = NumberInFile(folder / files.limit);  // "max": none
  if (!written || *written >= kNoV1Limit) {
    return std::nullopt;
  }
  const std::optional<std::size_t> limit = Saturated(*written);
  const std::size_t usage = Saturated(NumberInFile(folder / files.usage).value_or(0));
  const std::size_t reclaimable = KeyedValue(folder / "memory.stat", files.reclaimable).value_or(0);
  const std::size_t used = usage - std::min(usage, reclaimable);
  return *limit - std::min(*limit, used);
}

std::optional<std::size_t> Least(std::optional<std::size_t> a, std::optional<std::size_t> b) {
  if (a && b) {
    return std::min(*a, *b);
  }
  return a ? a : b;
}

// The kernel holds a cgroup to its own limit and to every ancestor's, so the
// walk goes up to the top of the mount.
std::optional<std::size_t> CgroupsRoom(const fs::path& root) {
  std::optional<std::size_t> room;
  const std::vector<CgroupMount> mounts = MemoryCgroupMounts(root);
  for (const ProcessCgroup& cgroup : CgroupsOfProcess(root)) {
    for (const CgroupMount& mount : mounts) {
      if (mount.version != cgroup.version) {
        continue;
      }
      const std::optional<fs::path> place = PlaceUnder(mount, cgroup.path);
      if (!place) {
        continue;
      }
      const fs::path top = root / fs::path(mount.mountPoint).relative_path();
      const CgroupFiles& files = cgroup.version == CgroupVersion::V2 ? kV2Files : kV1Files;
      for (fs::path at = *place;; at = at.parent_path()) {
        room = Least(room, CgroupRoom(top / at, files));
        if (at.empty()) {
          break;
        }
      }
      break;
    }
  }
  return room;
}

std::optional<std::size_t> LimitRoom(std::optional<std::size_t> limit,
                                     std::optional<std::size_t> used) {
  if (!limit) {
    return std::nullopt;
  }
  return *limit - std::min(*limit, used.value_or(0));
}

}  // namespace

std::optional<std::size_t> SystemMemoryUnder(const fs::path& root) {
  return KeyedValue(root / "proc/meminfo", "MemAvailable");
}

std::optional<std::size_t> RoomUnderLimits(const fs::path& root, const ProcessLimits& limits) {
  const fs::path status = root / "proc/self/status";
  std::optional<std::size_t> room = CgroupsRoom(root);
  room = Least(room, LimitRoom(limits.addressSpace, KeyedValue(status, "VmSize")));
  room = Least(room, LimitRoom(limits.data, KeyedValue(status, "VmData")));
  return room;
}

std::optional<std::size_t> FreeMemoryUnder(const fs::path& root, const ProcessLimits& limits) {
  return Least(SystemMemoryUnder(root), RoomUnderLimits(root, limits));
}

ProcessLimits LimitsOfThisProcess() {
  ProcessLimits limits;
#ifndef _WIN32
  const auto soft = [](int resource) -> std::optional<std::size_t> {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
  };
  limits.addressSpace = soft(RLIMIT_AS);
  limits.data = soft(RLIMIT_DATA);
#endif
  return limits;
}

}  // namespace mosaiku
