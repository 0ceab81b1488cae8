// Windows: the converter expands its own wildcards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Wildcards.h"

namespace mosaiku::cli {
namespace {

namespace fs = std::filesystem;

// The patterns are relative, so the fixture moves the whole process into its folder and keeps the
// earlier current folder to go back to.
class Wildcards : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mosaiku-wildcards-" + std::to_string(::getpid()));
    // A folder whose name fits `*.jpg`, to show that only files are matched.
    fs::create_directories(folder_ / "photos" / "folder.jpg");
    for (const char* name : {"b.jpg", "A.jpg", "c.JPG", "d.jpeg", "notes.txt", "照片.jpg"}) {
      // Going through char8_t makes the path read the name as UTF-8; from plain char, Windows
      // would take it in the active code page.
      std::ofstream(folder_ / "photos" /
                    fs::path(std::u8string(reinterpret_cast<const char8_t*>(name))))
          .put('x');
    }
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Has to come first: Windows does not remove a folder that is a process's current one.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Turns a usage error into a one-element list, so that each test compares plain lists of
  // strings.
  static std::vector<std::string> Expanded(const std::vector<std::string>& arguments) {
    auto expanded = ExpandWildcards(arguments);
    if (const auto* error = std::get_if<UsageError>(&expanded)) {
      return {"usage error: " + error->message};
    }
    return std::get<std::vector<std::string>>(expanded);
  }

  fs::path folder_;
  fs::path previous_;
};

// Sorted as Windows lists them, case ignored; folders and the .jpeg that only
// a short name would match left out; the folder part as it was written.
TEST_F(Wildcards, APatternBecomesTheFilesItMatches) {
  EXPECT_EQ(Expanded({"-d", "out", "photos/*.jpg", "-c", "3"}),
            (std::vector<std::string>{"-d", "out", "photos/A.jpg", "photos/b.jpg", "photos/c.JPG",
                                      "photos/照片.jpg", "-c", "3"}));
  // `?` takes exactly one character, so the two-character name 照片 drops out, and `.JPG` also finds
  // `.jpg`.
  EXPECT_EQ(Expanded({"photos\\?.JPG"}),
            (std::vector<std::string>{"photos\\A.jpg", "photos\\b.jpg", "photos\\c.JPG"}));
  // `*` may stand for nothing: `no` and `tes` join to `notes`.
  EXPECT_EQ(Expanded({"photos/no*tes.*"}), std::vector<std::string>{"photos/notes.txt"});
}

TEST_F(Wildcards, ArgumentsWithoutWildcardsStayAsTheyAre) {
  // The missing file raises no error here, as only patterns are looked up.
  EXPECT_EQ(Expanded({"-o", "-", "photos/missing.jpg", "--matte=#102030"}),
            (std::vector<std::string>{"-o", "-", "photos/missing.jpg", "--matte=#102030"}));
}

TEST_F(Wildcards, APatternMatchingNothingIsNamed) {
  // The first pattern has matches, yet the one without any makes the whole result an error.
  EXPECT_EQ(Expanded({"photos/*.jpg", "photos/*.gif"}),
            std::vector<std::string>{"usage error: no file matches \"photos/*.gif\""});
  EXPECT_EQ(Expanded({"photos/folder*"}),
            std::vector<std::string>{"usage error: no file matches \"photos/folder*\""});
}

}  // namespace
}  // namespace mosaiku::cli
