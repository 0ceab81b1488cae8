// Hostile HEIF files that once crashed the converter or made libheif decode
// gigabytes for seconds: each ends in one clear refusal, alone or in a batch,
// and writes nothing; and a grid that libheif reads past a hostile tail gives
// one page in every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeifFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::HostileHeifFile;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::WriteFile;

const fs::path kConverter = MOSAIKU_CONVERTER;

class HostileHeif : public testing::Test {
 protected:
  static void SetUpTestSuite() { files_ = new std::vector(testing_support::HostileHeifFiles()); }
  static void TearDownTestSuite() { delete files_; }

  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mosaiku-hostile-heif-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Run(const std::vector<std::string>& arguments) {
    return RunProgram(kConverter, arguments, folder_);
  }

  static std::vector<HostileHeifFile>* files_;
  fs::path folder_;
};

std::vector<HostileHeifFile>* HostileHeif::files_ = nullptr;

TEST_F(HostileHeif, EachEndsInItsRefusalAndWritesNothing) {
  for (const HostileHeifFile& file : *files_) {
    SCOPED_TRACE(file.name);
    WriteFile(folder_ / file.name, file.bytes);

    const ProgramRun run = Run({"-q", file.name});

    EXPECT_EQ(run.endedBySignal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mosaiku-convert: " + file.refusal + ".\n");
    fs::remove(folder_ / file.name);
    EXPECT_TRUE(fs::is_empty(folder_)) << "nothing written";
  }
}

// Among good photos, each hostile file costs only its own page.
TEST_F(HostileHeif, InABatchLoseOnlyTheirOwnPages) {
  std::vector<std::string> arguments = {"-q", "-j", "4", "-d", "pages"};
  WriteFile(folder_ / "good.heic", testing_support::MakeHeifGrid({.rows = 2, .columns = 2}));
  arguments.push_back("good.heic");
  for (const HostileHeifFile& file : *files_) {
    WriteFile(folder_ / file.name, file.bytes);
    arguments.push_back(file.name);
  }

  const ProgramRun run = Run(arguments);

  EXPECT_EQ(run.endedBySignal, 0);
  EXPECT_EQ(run.status, 1);
  for (const HostileHeifFile& file : *files_) {
    EXPECT_NE(run.err.find(file.refusal), std::string::npos) << file.name << "\n" << run.err;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "pages"), {}), 1) << run.err;
}

// Behind the 20-byte `meta` tail, libheif decodes the grid's own `meta` box:
// a sound grid gives the same page in three runs, the page of the grid alone.
TEST_F(HostileHeif, SoundGridBehindAMetaTailGivesOnePage) {
  using testing_support::GridFileOddity;
  WriteFile(folder_ / "tail.heic",
            testing_support::MakeHeifGrid({.rows = 2,
                                           .columns = 3,
                                           .width = 150,
                                           .height = 100,
                                           .oddity = GridFileOddity::kMetaTail}));
  WriteFile(folder_ / "plain.heic",
            testing_support::MakeHeifGrid({.rows = 2, .columns = 3, .width = 150, .height = 100}));

  const ProgramRun plain = Run({"-c", "3", "-o", "-", "plain.heic"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (int run = 0; run < 3; ++run) {
    const ProgramRun tail = Run({"-c", "3", "-o", "-", "tail.heic"});
    EXPECT_EQ(tail.status, 0) << tail.err;
    EXPECT_TRUE(tail.out == plain.out) << "run " << run;
  }
}

}  // namespace
}  // namespace mosaiku
