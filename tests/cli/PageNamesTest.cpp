// The pages of a folder and the names the folder's system gives them: case
// ignored where the folder ignores it, device names refused on Windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PageNameRules.h"
#include "mosaiku/cli/JobList.h"

namespace mosaiku::cli {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// Each test gets an empty folder with the process id in its name, so test programs running side by
// side do not share one. The fixture never makes `out` inside it, which lets a test check
// afterwards that choosing page names has left the folder empty.
class PageNames : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mosaiku-page-names-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Returns either the jobs or the usage error that stopped them. The inputs are names only, no
  // photo is written for them, so the outcome rests on the names and on the folder.
  std::variant<std::vector<PhotoJob>, UsageError> Jobs(std::vector<std::string> inputs) {
    ConvertRequest request;
    request.inputs = std::move(inputs);
    request.outputDir = (folder_ / "out").string();
    return MakeJobs(request);
  }

  fs::path folder_;
};

// Asked of a folder not made yet, the answer is its parent's; the probe goes.
TEST_F(PageNames, TheFolderIsAskedWhetherItIgnoresCaseAndKeepsNothing) {
  // Must come before the probe file is written, because the next line expects the folder to be
  // empty still.
  const bool ignoresCase = FolderIgnoresCase(folder_ / "not" / "made");
  EXPECT_TRUE(fs::is_empty(folder_));
  std::ofstream(folder_ / "probe").put('x');
  // The file system itself gives the expected answer: with only `probe` written, `PROBE` exists
  // just where case is ignored.
  EXPECT_EQ(ignoresCase, fs::exists(folder_ / "PROBE"));
  if (kOnWindows) {
    EXPECT_TRUE(ignoresCase);
  }
  fs::remove(folder_ / "probe");
  EXPECT_FALSE(fs::exists(folder_ / "not"));
}

TEST_F(PageNames, PagesOnlyCaseApartAreOneWhereTheFolderIgnoresCase) {
  // The inputs lie in different folders, but one output folder takes both pages, so `Holiday.html`
  // and `holiday.html` meet there.
  const auto jobs = Jobs({"Holiday.jpg", "trip/holiday.png"});
  if (FolderIgnoresCase(folder_)) {
    ASSERT_TRUE(std::holds_alternative<UsageError>(jobs));
    const fs::path out = folder_ / "out";
    EXPECT_EQ(std::get<UsageError>(jobs).message,
              "\"Holiday.jpg\" and \"trip/holiday.png\" would both be written to \"" +
                  (out / "Holiday.html").string() + "\": the folder ignores case, so \"" +
                  (out / "holiday.html").string() + "\" is the same name");
  } else {
    ASSERT_TRUE(std::holds_alternative<std::vector<PhotoJob>>(jobs));
    EXPECT_EQ(std::get<std::vector<PhotoJob>>(jobs).size(), 2u);
  }
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(PageNames, ADeviceNameIsRefusedOnWindowsOnly) {
  // The extension does not free the name: `CON.jpg` would become `CON.html`, still refused. One
  // such input turns the whole request into an error, though `a.jpg` is fine.
  const auto jobs = Jobs({"a.jpg", "CON.jpg"});
  if (!kOnWindows) {
    EXPECT_TRUE(std::holds_alternative<std::vector<PhotoJob>>(jobs));
    return;
  }
  ASSERT_TRUE(std::holds_alternative<UsageError>(jobs));
  EXPECT_EQ(std::get<UsageError>(jobs).message,
            "\"CON.jpg\" would be written to \"" + (folder_ / "out" / "CON.html").string() +
                "\". The name CON is reserved by Windows for a device");
}

TEST(CaseFolding, GivesNamesOnlyCaseApartOneText) {
  for (const auto& [upper, lower] : std::vector<std::pair<std::string, std::string>>{
           {"HOLIDAY.HTML", "holiday.html"},
           {"\u00c4RGER \u00c9T\u00c9.html", "\u00e4rger \u00e9t\u00e9.html"},
           {"\u0141\u00d3D\u0179 \u0160KODA.html", "\u0142\u00f3d\u017a \u0161koda.html"},
           {"\u0394\u0395\u039b\u03a6\u039f\u0399.html",
            "\u03b4\u03b5\u03bb\u03c6\u03bf\u03b9.html"},
           {"\u041c\u041e\u0421\u041a\u0412\u0410 \u0401.html",
            "\u043c\u043e\u0441\u043a\u0432\u0430 \u0451.html"}}) {
    // Both sides are folded, so the test holds whichever case the folding settles on.
    EXPECT_EQ(CaseFolded(upper), CaseFolded(lower)) << lower;
  }
  EXPECT_NE(CaseFolded("a.html"), CaseFolded("b.html"));
  // Folding too much would be wrong as well: a letter with a diaeresis must stay apart from the
  // plain one, or two different pages would count as one.
  EXPECT_NE(CaseFolded("\u00e4.html"), CaseFolded("a.html"));
  EXPECT_NE(CaseFolded("\u7167\u7247.html"), CaseFolded("\u7167\u7248.html"));
}

}  // namespace
}  // namespace mosaiku::cli
