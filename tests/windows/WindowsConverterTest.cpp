// The Windows converter, run under wine, against this build's converter: the
// same photos and settings give the same pages and PNGs, byte for byte, and
// the same failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::ProgramRun;
using testing_support::ReadAll;
using testing_support::RunProgram;
using testing_support::WriteFile;

const fs::path kConverter = MOSAIKU_CONVERTER;
const fs::path kWindowsConverter = MOSAIKU_WINDOWS_CONVERTER;
const fs::path kWinePrefix = MOSAIKU_WINEPREFIX;

// Runs the Windows converter under wine in `folder`; wine's own chatter off.
ProgramRun RunUnderWine(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> command = {"WINEPREFIX=" + kWinePrefix.string(), "WINEDEBUG=-all",
                                      "wine", kWindowsConverter.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram("/usr/bin/env", command, folder);
}

// Made-up photos of every format the converter reads, at odd sizes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Photos() {
  using Stored = JpegFixture::Stored;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> photos;
  const auto jpeg = [&](JpegFixture fixture) {
    fixture.width = 397;
    fixture.height = 283;
    photos.emplace_back(fixture.name + ".jpg", testing_support::MakeJpeg(fixture));
  };
  jpeg({.name = "baseline-420"});
  jpeg({.name = "baseline-422", .lumaH = 2, .lumaV = 1});
  jpeg({.name = "baseline-440", .lumaH = 1, .lumaV = 2});
  jpeg({.name = "baseline-444", .lumaH = 1, .lumaV = 1});
  jpeg({.name = "progressive", .progressive = true});
  jpeg({.name = "arithmetic", .arithmetic = true});
  jpeg({.name = "restarts", .restartRows = 2});
  jpeg({.name = "grey", .stored = Stored::Grey, .lumaH = 1, .lumaV = 1});
  jpeg({.name = "cmyk", .stored = Stored::Cmyk, .lumaH = 1, .lumaV = 1});
  jpeg({.name = "ycck", .stored = Stored::Ycck});
  for (const int orientation : {3, 6, 8}) {
    photos.emplace_back(
        "turned-" + std::to_string(orientation) + ".jpg",
        testing_support::WithExifOrientation(
            testing_support::MakeJpeg({.name = "turned", .width = 211, .height = 149}),
            orientation));
  }
  photos.emplace_back("display-p3.jpg",
                      testing_support::WithIccProfile(
                          testing_support::MakeJpeg({.name = "p3", .width = 97, .height = 89}),
                          testing_support::MakeRgbProfile(testing_support::RgbSpace::DisplayP3)));
  photos.emplace_back(
      "rgba.png",
      testing_support::MakePng({.name = "rgba", .colourType = 6, .width = 203, .height = 157})
          .bytes);
  photos.emplace_back("grey16.png", testing_support::MakePng({.name = "grey16",
                                                              .colourType = 0,
                                                              .bitDepth = 16,
                                                              .interlaced = true,
                                                              .width = 113,
                                                              .height = 71})
                                        .bytes);
  photos.emplace_back("lossy.webp",
                      testing_support::MakeWebP({.name = "lossy", .width = 201, .height = 143}));
  photos.emplace_back(
      "lossless-alpha.webp",
      testing_support::MakeWebP(
          {.name = "alpha", .lossless = true, .alpha = true, .width = 131, .height = 77}));
  photos.emplace_back("hevc.heic",
                      testing_support::MakeHeif({.name = "heic", .width = 141, .height = 97}));
  photos.emplace_back(
      "photo.avif",
      testing_support::MakeHeif({.name = "avif", .width = 141, .height = 97, .avif = true}));
  return photos;
}

class WindowsConverter : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ =
        new fs::path(fs::temp_directory_path() / ("mosaiku-windows-" + std::to_string(::getpid())));
    fs::remove_all(*folder_);
    fs::create_directories(*folder_ / "photos");
    photos_ = new std::vector<std::string>;
    for (const auto& [name, bytes] : Photos()) {
      WriteFile(*folder_ / "photos" / name, bytes);
      photos_->push_back("photos/" + name);
    }
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete photos_;
  }

  // Converts every photo with `settings` on both systems into a folder each;
  // every file the Linux converter wrote, the Windows one wrote the same.
  static void ExpectSameFiles(const std::vector<std::string>& settings) {
    std::string name;
    for (const std::string& setting : settings) {
      name += setting;
    }
    const std::string linuxOut = "linux" + name;
    const std::string windowsOut = "windows" + name;
    std::vector<std::string> linuxArguments = settings;
    linuxArguments.insert(linuxArguments.end(), {"-q", "-d", linuxOut});
    linuxArguments.insert(linuxArguments.end(), photos_->begin(), photos_->end());
    std::vector<std::string> windowsArguments = settings;
    windowsArguments.insert(windowsArguments.end(), {"-q", "-d", windowsOut});
    windowsArguments.insert(windowsArguments.end(), photos_->begin(), photos_->end());

    const ProgramRun onLinux = RunProgram(kConverter, linuxArguments, *folder_);
    const ProgramRun onWindows = RunUnderWine(windowsArguments, *folder_);
    ASSERT_EQ(onLinux.status, 0) << onLinux.err;
    EXPECT_EQ(onWindows.status, 0) << onWindows.err;
    EXPECT_EQ(onWindows.err, onLinux.err);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(*folder_ / linuxOut)) {
      const fs::path windowsFile = *folder_ / windowsOut / entry.path().filename();
      ASSERT_TRUE(fs::exists(windowsFile)) << windowsFile;
      EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(windowsFile))
          << entry.path().filename() << " differs with" << testing::PrintToString(settings);
      ++compared;
    }
    EXPECT_GE(compared, static_cast<int>(photos_->size()));
  }

  static fs::path* folder_;
  static std::vector<std::string>* photos_;
};

fs::path* WindowsConverter::folder_ = nullptr;
std::vector<std::string>* WindowsConverter::photos_ = nullptr;

TEST_F(WindowsConverter, WritesTheLinuxPagesAtEveryCellSize) {
  ExpectSameFiles({"-c", "1"});
  ExpectSameFiles({"-c", "7", "-s", "2", "-p", "3"});
  ExpectSameFiles({"-c", "50"});
  ExpectSameFiles({"-w", "61", "--ignore-orientation", "--ignore-profile"});
}

TEST_F(WindowsConverter, WritesTheLinuxLightMailAndTransparentPagesAndPreviews) {
  ExpectSameFiles({"--light", "-c", "3"});
  ExpectSameFiles({"--light", "--tolerance", "2.3", "-c", "2", "-s", "1"});
  ExpectSameFiles({"-c", "5", "--previews"});
  ExpectSameFiles({"--light", "--tolerance", "2.3", "--previews", "--preview-width", "120"});
  ExpectSameFiles({"--mail", "--tolerance", "2.3", "-c", "4", "-p", "2", "--matte", "#102030"});
  ExpectSameFiles({"--keep-transparent", "-c", "2"});
  ExpectSameFiles({"--light", "--keep-transparent", "-c", "3", "--previews"});
}

// A name in any script reaches the file and names the page.
TEST_F(WindowsConverter, ConvertsAPhotoWithAUnicodeName) {
  const std::string photo = "照片 ü.jpg";
  fs::copy_file(*folder_ / "photos" / "baseline-420.jpg", *folder_ / photo);
  const ProgramRun run = RunUnderWine({"-c", "3", "-d", "unicode", photo}, *folder_);
  EXPECT_EQ(run.status, 0) << run.err;
  const ProgramRun reference = RunProgram(kConverter, {"-c", "3", "-o", "-", photo}, *folder_);
  EXPECT_TRUE(ReadAll(*folder_ / "unicode" / "照片 ü.html") == reference.out);
  fs::remove(*folder_ / photo);
}

// A text file named .jpg: exit status 1, the reason the Linux converter
// gives, and no page.
TEST_F(WindowsConverter, RefusesATextFileNamedJpeg) {
  WriteFile(*folder_ / "notes.jpg", "not a photo\n");
  const ProgramRun onWindows = RunUnderWine({"-o", "notes.html", "notes.jpg"}, *folder_);
  const ProgramRun onLinux = RunProgram(kConverter, {"-o", "notes.html", "notes.jpg"}, *folder_);
  EXPECT_EQ(onWindows.status, 1);
  EXPECT_EQ(onLinux.status, 1);
  EXPECT_EQ(onWindows.err, onLinux.err);
  EXPECT_FALSE(fs::exists(*folder_ / "notes.html"));
  fs::remove(*folder_ / "notes.jpg");
}

// Windows file names ignore case: two pages only case apart are one page,
// refused as every other collision is, before anything is written.
TEST_F(WindowsConverter, RefusesPagesWhoseNamesDifferOnlyInCase) {
  fs::copy_file(*folder_ / "photos" / "baseline-420.jpg", *folder_ / "Holiday.jpg");
  fs::copy_file(*folder_ / "photos" / "rgba.png", *folder_ / "holiday.png");
  const ProgramRun run = RunUnderWine({"-d", "cased", "Holiday.jpg", "holiday.png"}, *folder_);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "mosaiku-convert: \"Holiday.jpg\" and \"holiday.png\" would both be written to "
            "\"cased\\Holiday.html\": the folder ignores case, so \"cased\\holiday.html\" is the "
            "same name.\nTry 'mosaiku-convert --help' for more information.\n");
  EXPECT_FALSE(fs::exists(*folder_ / "cased"));
  fs::remove(*folder_ / "Holiday.jpg");
  fs::remove(*folder_ / "holiday.png");
}

// No shell expands *.jpg for a Windows program: the converter does, sorted.
TEST_F(WindowsConverter, ExpandsItsOwnWildcards) {
  const ProgramRun run =
      RunUnderWine({"-q", "-c", "9", "-d", "expanded", "photos\\*.jpg"}, *folder_);
  EXPECT_EQ(run.status, 0) << run.err;
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(*folder_ / "photos")) {
    const fs::path page = *folder_ / "expanded" / entry.path().stem().concat(".html");
    EXPECT_EQ(fs::exists(page), entry.path().extension() == ".jpg") << page;
    pages += entry.path().extension() == ".jpg" ? 1 : 0;
  }
  EXPECT_GE(pages, 10);

  const ProgramRun none = RunUnderWine({"-d", "expanded", "photos/*.gif"}, *folder_);
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err,
            "mosaiku-convert: no file matches \"photos/*.gif\"\nTry 'mosaiku-convert --help' for "
            "more information.\n");
}

// Names Windows keeps for devices, or cuts, are refused in plain words, not
// with the device's path and "Bad file descriptor".
TEST_F(WindowsConverter, RefusesNamesWindowsReservesInPlainWords) {
  std::string here = "Z:" + folder_->string();
  std::replace(here.begin(), here.end(), '/', '\\');
  for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
           {"CON.jpg", "The name CON is reserved by Windows for a device"},
           {"aux.png.jpg", "The name AUX is reserved by Windows for a device"},
           {"baseline-420.jpg.", "Windows does not allow a name that ends in a dot or a space"}}) {
    const ProgramRun run = RunUnderWine({"-o", "reserved.html", "photos\\" + name}, *folder_);
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, "mosaiku-convert: Cannot open file \"" + here + "\\photos\\" + name +
                           "\". " + reason + ".\n");
  }
  WriteFile(*folder_ / "CON.jpg", std::string("a photo made on Linux"));
  const ProgramRun batch = RunUnderWine({"-d", "reserved", "CON.jpg"}, *folder_);
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(batch.err,
            "mosaiku-convert: \"CON.jpg\" would be written to \"reserved\\CON.html\". The name "
            "CON is reserved by Windows for a device.\nTry 'mosaiku-convert --help' for more "
            "information.\n");
  EXPECT_FALSE(fs::exists(*folder_ / "reserved.html"));
  EXPECT_FALSE(fs::exists(*folder_ / "reserved"));
  fs::remove(*folder_ / "CON.jpg");
}

}  // namespace
}  // namespace mosaiku
