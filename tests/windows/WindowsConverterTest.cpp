// The Windows converter, run under wine, against this build's converter: the
// same photos and settings give the same pages and PNGs, byte for byte, and
// the same failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GifFixtures.h"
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
// Wine reads Linux file names in the locale's character set: UTF-8, whatever
// locale the tests run in, so that a name in any script reaches the program.
ProgramRun RunUnderWine(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> command = {"WINEPREFIX=" + kWinePrefix.string(), "WINEDEBUG=-all",
                                      "LC_ALL=C.UTF-8", "wine", kWindowsConverter.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram("/usr/bin/env", command, folder);
}

std::vector<std::uint8_t> Animation();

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
  photos.emplace_back("smaller-frame.gif",
                      testing_support::MakeGif({.name = "still",
                                                .width = 157,
                                                .height = 103,
                                                .frames = {{.left = 13,
                                                            .top = 9,
                                                            .width = 121,
                                                            .height = 87,
                                                            .localColours = 64,
                                                            .interlaced = true,
                                                            .transparentIndex = 5}}}));
  photos.emplace_back("animation.gif", Animation());
  return photos;
}

// Every disposal, frames at offsets, a local palette and interlacing.
std::vector<std::uint8_t> Animation() {
  return testing_support::MakeGif(
      {.name = "animation",
       .width = 123,
       .height = 91,
       .frames = {
           {.width = 123, .height = 91, .transparentIndex = 1, .disposal = 1},
           {.left = 10,
            .top = 7,
            .width = 60,
            .height = 50,
            .transparentIndex = 6,
            .disposal = 3,
            .seed = 1},
           {.left = 40,
            .top = 30,
            .width = 83,
            .height = 61,
            .localColours = 32,
            .interlaced = true,
            .transparentIndex = 9,
            .disposal = 2,
            .seed = 2},
           {.left = 3, .top = 40, .width = 30, .height = 20, .seed = 3},
       }});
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

// Every frame of an animation, composed, gives the Linux page and PNG; a frame
// past the last, the Linux reason.
TEST_F(WindowsConverter, WritesTheLinuxPagesOfEveryFrameOfAGif) {
  for (const std::string frame : {"1", "2", "3", "4"}) {
    const std::vector<std::string> arguments = {
        "--frame", frame, "-c",        "2",         "--keep-transparent",
        "-o",      "-",   "--preview", "frame.png", "photos/animation.gif"};
    const ProgramRun onLinux = RunProgram(kConverter, arguments, *folder_);
    const std::string linuxPng = ReadAll(*folder_ / "frame.png");
    const ProgramRun onWindows = RunUnderWine(arguments, *folder_);
    ASSERT_EQ(onLinux.status, 0) << onLinux.err;
    EXPECT_EQ(onWindows.status, 0) << onWindows.err;
    EXPECT_TRUE(onWindows.out == onLinux.out) << "frame " << frame;
    EXPECT_TRUE(ReadAll(*folder_ / "frame.png") == linuxPng) << "frame " << frame;
  }
  fs::remove(*folder_ / "frame.png");
  const std::vector<std::string> pastTheLast = {"--frame", "5", "-o", "-", "photos/animation.gif"};
  const ProgramRun onLinux = RunProgram(kConverter, pastTheLast, *folder_);
  const ProgramRun onWindows = RunUnderWine(pastTheLast, *folder_);
  EXPECT_EQ(onLinux.status, 1);
  EXPECT_EQ(onWindows.status, 1);
  EXPECT_EQ(onWindows.err, onLinux.err);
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

// A HEIF file whose boxes crashed every program that read them: the Windows
// batch, its decoder programs run by wine, loses that photo only.
TEST_F(WindowsConverter, BatchLosesOnlyTheHeifFileThatCrashedItsReader) {
  WriteFile(*folder_ / "hostile.heic",
            testing_support::WithOneByteNalInConfiguration(testing_support::MakeHeifGrid(
                {.rows = 2, .columns = 2, .width = 128, .height = 128})));
  std::vector<std::string> arguments{"-q", "-j", "4", "-d", "hostile-batch", "hostile.heic"};
  arguments.insert(arguments.end(), photos_->begin(), photos_->end());

  const ProgramRun onWindows = RunUnderWine(arguments, *folder_);

  EXPECT_EQ(onWindows.status, 1);
  EXPECT_TRUE(onWindows.err.starts_with("mosaiku-convert: hostile.heic: HEIF error: "))
      << onWindows.err;
  EXPECT_EQ(std::count(onWindows.err.begin(), onWindows.err.end(), '\n'), 1) << onWindows.err;
  std::size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(*folder_ / "hostile-batch")) {
    pages += entry.path().extension() == ".html";
  }
  EXPECT_EQ(pages, photos_->size());
  fs::remove_all(*folder_ / "hostile-batch");
  fs::remove(*folder_ / "hostile.heic");
}

// Hostile HEIF files, which once crashed the converter or made libheif
// decode gigabytes: each is refused with the Linux converter's reason, and
// the rest of the batch is converted.
TEST_F(WindowsConverter, RefusesHostileHeifFilesAsTheLinuxConverterDoes) {
  const fs::path hostile = *folder_ / "hostile";
  fs::create_directories(hostile);
  for (const testing_support::HostileHeifFile& file : testing_support::HostileHeifFiles()) {
    SCOPED_TRACE(file.name);
    WriteFile(hostile / file.name, file.bytes);
    const std::vector<std::string> arguments = {"-q", "-d", "pages", "photos/hevc.heic",
                                                "hostile/" + file.name};

    const ProgramRun onWindows = RunUnderWine(arguments, *folder_);

    EXPECT_EQ(onWindows.status, 1);
    EXPECT_EQ(onWindows.err, "mosaiku-convert: hostile/" + file.name + ": " + file.refusal + ".\n");
    EXPECT_TRUE(fs::exists(*folder_ / "pages" / "hevc.html"));
    EXPECT_FALSE(fs::exists(*folder_ / "pages" / (fs::path(file.name).stem().string() + ".html")));
    fs::remove_all(*folder_ / "pages");
    EXPECT_EQ(onWindows.err, RunProgram(kConverter, arguments, *folder_).err);
    fs::remove_all(*folder_ / "pages");
  }
  fs::remove_all(hostile);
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

  const ProgramRun none = RunUnderWine({"-d", "expanded", "photos/*.tif"}, *folder_);
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err,
            "mosaiku-convert: no file matches \"photos/*.tif\"\nTry 'mosaiku-convert --help' for "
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
