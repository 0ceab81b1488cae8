// What a process may still allocate, read from made-up /proc and /sys trees:
// the machine's free memory, a container's or a scope's cgroup, ulimit's limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "mosaiku/loading/MemoryLimits.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Typed as size_t so that products are computed in that type: 3 * kGiB is 3221225472, past a
// 32-bit int but still within a 32-bit size_t, whereas 4 * kGiB would wrap to 0 there.
constexpr std::size_t kGiB = std::size_t{1} << 30;

// A size as a cgroup file shows it, a decimal number and a line end: 300 * kMiB becomes
// "314572800\n".
std::string Bytes(std::size_t bytes) {
  return std::to_string(bytes) + "\n";
}

// 3 GiB available: a number a 32-bit size_t (WebAssembly's) holds too.
const std::string kMeminfo =
    "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
    "MemAvailable:    3145728 kB\nBuffers:           1000 kB\n";
// What a systemd machine mounts: the unified hierarchy and nothing else.
const std::string kUnifiedMount =
    "25 1 0:22 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// What cgroup v2's memory.max holds when no limit is set. In ancestor_v2_lower the inner group has
// it, so only the outer group's 200 - 150 = 50 MiB can decide.
const std::string kNoLimit = "max\n";
// cgroup v1's "no limit".
const std::string kNoV1Limit = "9223372036854771712\n";

// One made-up machine and the answer it must give. Rows name the members they set, and designated
// initializers must follow the order of declaration here; the defaults let a row leave out what it
// does not care about.
struct LimitsCase {
  std::string name;
  // Path to text. Paths carry no leading slash, because joining an absolute path to the root would
  // drop the root and point at the real /proc or /sys.
  std::map<std::string, std::string> files = {};  // below the root
  // The limits a process reads from the system rather than from a file, passed in so that a row
  // can choose them. Left at the default they must not lower the result: machine_only expects the
  // full 3 GiB.
  ProcessLimits limits = {};
  // Empty means that nothing could be read, which differs from 0: usage_past_the_limit has 101 MiB
  // used of 100 and expects 0, not an empty value or a wrapped difference.
  std::optional<std::size_t> expected = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LimitsCase; without it a failure would print the row as raw bytes.
void PrintTo(const LimitsCase& row, std::ostream* out) {
  *out << row.name;
}

// Builds a row's files in a directory of its own before the test and removes them after it, so
// that the code under test reads that tree in place of the machine's.
class FreeMemory : public testing::TestWithParam<LimitsCase> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Rows run in one process
    // share the name, so each relies on TearDown having removed the files of the row before.
    root_ = fs::temp_directory_path() / ("mosaiku-memory-" + std::to_string(::getpid()));
    // A row without files creates no directory at all, so nothing_to_read passes a root that does
    // not exist.
    for (const auto& [path, text] : GetParam().files) {
      // An ofstream creates no directories, so they come first; ones already made for an earlier
      // file of the row are no error.
      fs::create_directories((root_ / path).parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before the
      // test reads it.
      std::ofstream(root_ / path) << text;
    }
  }
  // Runs after a failed expectation too. Removing a root that was never created is no error.
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

// The limits compete and the lowest remainder wins. In data_limit the machine leaves 3 GiB, the
// address space 2048 - 300 = 1748 MiB and the data 500 - 100 = 400 MiB, so 400 MiB is expected.
TEST_P(FreeMemory, IsTheLeastOfWhatEveryLimitLeaves) {
  EXPECT_EQ(FreeMemoryUnder(root_, GetParam().limits), GetParam().expected);
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. Inactive file cache counts as free: own_cgroup_v2 leaves 300 - (100 - 20) = 220
// MiB, and the v1 row 500 - (200 - 50) = 350 MiB, taking total_inactive_file and not the
// inactive_file line before it. In kibibytes_beyond_what_bytes_hold, 2^54 kB is 2^64 bytes, which
// would wrap to 0 in 64 bits, so the largest size_t is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Trees, FreeMemory,
    testing::Values(
        LimitsCase{.name = "nothing_to_read", .files = {}, .expected = std::nullopt},
        LimitsCase{
            .name = "machine_only", .files = {{"proc/meminfo", kMeminfo}}, .expected = 3 * kGiB},
        // The usage counts the page cache; its inactive part goes before the limit bites.
        LimitsCase{
            .name = "own_cgroup_v2",
            .files = {{"proc/meminfo", kMeminfo},
                      {"proc/self/cgroup", "0::/system.slice/job.scope\n"},
                      {"proc/self/mountinfo", kUnifiedMount},
                      {"sys/fs/cgroup/system.slice/job.scope/memory.max", Bytes(300 * kMiB)},
                      {"sys/fs/cgroup/system.slice/job.scope/memory.current", Bytes(100 * kMiB)},
                      {"sys/fs/cgroup/system.slice/job.scope/memory.stat",
                       "anon 1000\nfile 40000000\ninactive_file " + std::to_string(20 * kMiB) +
                           "\nactive_file 5\n"}},
            .expected = 220 * kMiB},
        // The kernel holds a cgroup to every ancestor's limit too.
        LimitsCase{.name = "ancestor_v2_lower",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/cgroup", "0::/outer/inner\n"},
                             {"proc/self/mountinfo", kUnifiedMount},
                             {"sys/fs/cgroup/outer/inner/memory.max", kNoLimit},
                             {"sys/fs/cgroup/outer/inner/memory.current", Bytes(10 * kMiB)},
                             {"sys/fs/cgroup/outer/memory.max", Bytes(200 * kMiB)},
                             {"sys/fs/cgroup/outer/memory.current", Bytes(150 * kMiB)}},
                   .expected = 50 * kMiB},
        // A container without its own cgroup namespace: /proc names the full
        // path, the mount shows only the container's part of the tree.
        LimitsCase{.name = "container_mount_of_its_own_part",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/cgroup", "0::/docker/abc\n"},
                             {"proc/self/mountinfo",
                              "600 500 0:30 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 "
                              "cgroup rw\n"},
                             {"sys/fs/cgroup/memory.max", Bytes(700 * kMiB)},
                             {"sys/fs/cgroup/memory.current", Bytes(300 * kMiB)}},
                   .expected = 400 * kMiB},
        LimitsCase{.name = "container_with_namespace_and_blank_in_mount_point",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/cgroup", "0::/\n"},
                             {"proc/self/mountinfo",
                              "600 500 0:30 / /cg\\040root rw - cgroup2 cgroup rw\n"},
                             {"cg root/memory.max", Bytes(300 * kMiB)},
                             {"cg root/memory.current", Bytes(1 * kMiB)}},
                   .expected = 299 * kMiB},
        LimitsCase{.name = "cgroup_v1_memory_controller",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/cgroup", "5:cpu,cpuacct:/job\n4:memory:/job\n0::/job\n"},
                             {"proc/self/mountinfo",
                              "30 25 0:26 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup "
                              "rw,cpu,cpuacct\n"
                              "31 25 0:27 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"},
                             {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", Bytes(500 * kMiB)},
                             {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", Bytes(200 * kMiB)},
                             {"sys/fs/cgroup/memory/job/memory.stat",
                              "cache 5\ninactive_file 1\ntotal_inactive_file " +
                                  std::to_string(50 * kMiB) + "\n"},
                             {"sys/fs/cgroup/memory/memory.limit_in_bytes", kNoV1Limit},
                             {"sys/fs/cgroup/memory/memory.usage_in_bytes", Bytes(3 * kGiB)}},
                   .expected = 350 * kMiB},
        LimitsCase{.name = "usage_past_the_limit",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/cgroup", "0::/full\n"},
                             {"proc/self/mountinfo", kUnifiedMount},
                             {"sys/fs/cgroup/full/memory.max", Bytes(100 * kMiB)},
                             {"sys/fs/cgroup/full/memory.current", Bytes(101 * kMiB)}},
                   .expected = 0},
        // A value that is not a number whole is no limit at all.
        LimitsCase{.name = "limit_with_trailing_letters",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/cgroup", "0::/odd\n"},
                             {"proc/self/mountinfo", kUnifiedMount},
                             {"sys/fs/cgroup/odd/memory.max", "123abc\n"},
                             {"sys/fs/cgroup/odd/memory.current", Bytes(1 * kMiB)}},
                   .expected = 3 * kGiB},
        LimitsCase{.name = "kibibytes_beyond_what_bytes_hold",
                   .files = {{"proc/meminfo", "MemAvailable: 18014398509481984 kB\n"}},
                   .expected = std::numeric_limits<std::size_t>::max()},
        LimitsCase{.name = "address_space_limit",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/status",
                              "Name:\tmosaiku-convert\nVmPeak:\t  400000 kB\nVmSize:\t  307200 "
                              "kB\nVmData:\t  102400 kB\n"}},
                   .limits = {.addressSpace = 1 * kGiB},
                   .expected = 1 * kGiB - 300 * kMiB},
        LimitsCase{.name = "data_limit",
                   .files = {{"proc/meminfo", kMeminfo},
                             {"proc/self/status", "VmSize:\t  307200 kB\nVmData:\t  102400 kB\n"}},
                   .limits = {.addressSpace = 2 * kGiB, .data = 500 * kMiB},
                   .expected = 400 * kMiB}),
    [](const testing::TestParamInfo<LimitsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mosaiku
