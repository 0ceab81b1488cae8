/*
 * Lays out made-up photos in a temporary folder, runs two converters there on the same arguments
 * but for the output folder, and compares exit status, error text and the bytes of the files
 * written.
 */
#include "ConverterComparison.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "TestFiles.h"

namespace mosaiku::testing_support {

namespace fs = std::filesystem;

PhotoFolder::PhotoFolder(const std::string& name, const std::vector<Photo>& photos)
    : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
  // The process id keeps tests running at once apart; a folder left by an ended process with the
  // same id is cleared first.
  fs::remove_all(path_);
  fs::create_directories(path_ / "photos");
  for (const auto& [fileName, bytes] : photos) {
    WriteFile(path_ / "photos" / fileName, bytes);
    photos_.push_back("photos/" + fileName);
  }
}

PhotoFolder::~PhotoFolder() {
  fs::remove_all(path_);
}

void ExpectSameFiles(const PhotoFolder& folder, const OtherConverter& other,
                     const std::vector<std::string>& settings, int refusedByBoth) {
  std::string name;
  for (const std::string& setting : settings) {
    name += setting;
  }
  const auto arguments = [&](const std::string& out) {
    std::vector<std::string> all = settings;
    all.insert(all.end(), {"-q", "-d", out});
    all.insert(all.end(), folder.photos().begin(), folder.photos().end());
    return all;
  };
  const std::string linuxOut = "linux" + name;
  const std::string otherOut = other.name + name;
  const ProgramRun onLinux = RunProgram(MOSAIKU_CONVERTER, arguments(linuxOut), folder.path());
  const ProgramRun onOther = other.run(arguments(otherOut), folder.path());
  if (refusedByBoth == 0) {
    // A failed ASSERT leaves this function alone, not the calling test; output folders then stay
    // until the PhotoFolder is destroyed.
    ASSERT_EQ(onLinux.status, 0) << onLinux.err;
  }
  EXPECT_EQ(onOther.status, onLinux.status) << onOther.err;
  EXPECT_EQ(onOther.err, onLinux.err);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(folder.path() / linuxOut)) {
    const fs::path otherFile = folder.path() / otherOut / entry.path().filename();
    ASSERT_TRUE(fs::exists(otherFile)) << otherFile;
    // Compared inside EXPECT_TRUE so that a failure names the file instead of printing both files'
    // bytes.
    EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(otherFile))
        << entry.path().filename() << " differs with" << testing::PrintToString(settings);
    ++compared;
  }
  EXPECT_GE(compared, static_cast<int>(folder.photos().size()) - refusedByBoth);
  // Cleared so that a later call with the same folder and settings finds no old pages to count.
  fs::remove_all(folder.path() / linuxOut);
  fs::remove_all(folder.path() / otherOut);
}

}  // namespace mosaiku::testing_support
