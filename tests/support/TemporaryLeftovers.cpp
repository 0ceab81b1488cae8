// Every test cleans up what it makes in the temporary folder, also when it
// fails. The tests name what they make there "mosaiku-<what>-<pid>...", so
// whatever of this process is still there when its tests are over was left
// behind: it fails the run, and is removed so that runs do not pile up. What
// was there before the tests began is another, older process's that had the
// same number: it is not this run's fault and is left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

// "mosaiku-...-<pid>" followed by the end, a dash or a dot.
bool MadeByThisProcess(const std::string& name) {
  if (!name.starts_with("mosaiku-")) {
    return false;
  }
  const std::string pid = "-" + std::to_string(::getpid());
  for (auto at = name.find(pid); at != std::string::npos; at = name.find(pid, at + 1)) {
    const std::size_t after = at + pid.size();
    if (after == name.size() || name[after] == '-' || name[after] == '.') {
      return true;
    }
  }
  return false;
}

std::set<fs::path> NamedForThisProcess() {
  std::set<fs::path> entries;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::temp_directory_path(), error)) {
    if (MadeByThisProcess(entry.path().filename().string())) {
      entries.insert(entry.path());
    }
  }
  return entries;
}

class TemporaryLeftovers final : public testing::Environment {
 public:
  void SetUp() override { before_ = NamedForThisProcess(); }

  void TearDown() override {
    std::error_code error;
    for (const fs::path& entry : NamedForThisProcess()) {
      if (!before_.contains(entry)) {
        ADD_FAILURE() << "left behind in the temporary folder: " << entry;
        fs::remove_all(entry, error);
      }
    }
  }

 private:
  std::set<fs::path> before_;
};

[[maybe_unused]] testing::Environment* const kLeftoversCheck =
    testing::AddGlobalTestEnvironment(new TemporaryLeftovers);

}  // namespace
}  // namespace mosaiku::testing_support
