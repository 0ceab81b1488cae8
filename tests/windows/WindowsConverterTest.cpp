// The Windows converter, run under wine, against this build's converter: the
// same photos and settings give the same pages and PNGs, byte for byte, and
// the same failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ComparedPhotos.h"
#include "ConverterComparison.h"
#include "GifFixtures.h"
#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::OddSizedJpeg;
using testing_support::Photo;
using testing_support::PhotoFolder;
using testing_support::ProgramRun;
using testing_support::ReadAll;
using testing_support::RunProgram;
using testing_support::TurnedJpeg;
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
std::vector<Photo> Photos() {
  using Stored = JpegFixture::Stored;
  std::vector<Photo> photos;
  const auto jpeg = [&](JpegFixture fixture) { photos.push_back(OddSizedJpeg(fixture)); };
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
    photos.push_back(TurnedJpeg(orientation));
  }
  photos.emplace_back("display-p3.jpg", testing_support::DisplayP3Jpeg(97, 89));
  photos.emplace_back("rgba.png", testing_support::RgbaPng());
  photos.emplace_back("grey16.png", testing_support::Grey16Png());
  photos.emplace_back("lossy.webp", testing_support::LossyWebP());
  photos.emplace_back("lossless-alpha.webp", testing_support::LosslessAlphaWebP());
  photos.emplace_back("hevc.heic",
                      testing_support::MakeHeif({.name = "heic", .width = 141, .height = 97}));
  photos.emplace_back(
      "photo.avif",
      testing_support::MakeHeif({.name = "avif", .width = 141, .height = 97, .avif = true}));
  photos.emplace_back("smaller-frame.gif", testing_support::StillGif());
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
  static void SetUpTestSuite() { folder_ = new PhotoFolder("mosaiku-windows", Photos()); }
  static void TearDownTestSuite() { delete folder_; }

  // Every file the Linux converter wrote, the Windows one wrote the same.
  static void ExpectSameFiles(const std::vector<std::string>& settings) {
    testing_support::ExpectSameFiles(*folder_, {"windows", RunUnderWine}, settings, 0);
  }

  static PhotoFolder* folder_;
};

PhotoFolder* WindowsConverter::folder_ = nullptr;

// The last run gives -w in place of -c, and its two ignore options bear on the turned photos and
// on display-p3.jpg.
TEST_F(WindowsConverter, WritesTheLinuxPagesAtEveryCellSize) {
  ExpectSameFiles({"-c", "1"});
  ExpectSameFiles({"-c", "7", "-s", "2", "-p", "3"});
  ExpectSameFiles({"-c", "50"});
  ExpectSameFiles({"-w", "61", "--ignore-orientation", "--ignore-profile"});
}

// Of the photos, rgba.png and lossless-alpha.webp carry an alpha channel, so --keep-transparent
// has something to act on.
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
    const ProgramRun onLinux = RunProgram(kConverter, arguments, folder_->path());
    const std::string linuxPng = ReadAll(folder_->path() / "frame.png");
    const ProgramRun onWindows = RunUnderWine(arguments, folder_->path());
    ASSERT_EQ(onLinux.status, 0) << onLinux.err;
    EXPECT_EQ(onWindows.status, 0) << onWindows.err;
    EXPECT_TRUE(onWindows.out == onLinux.out) << "frame " << frame;
    EXPECT_TRUE(ReadAll(folder_->path() / "frame.png") == linuxPng) << "frame " << frame;
  }
  fs::remove(folder_->path() / "frame.png");
  const std::vector<std::string> pastTheLast = {"--frame", "5", "-o", "-", "photos/animation.gif"};
  const ProgramRun onLinux = RunProgram(kConverter, pastTheLast, folder_->path());
  const ProgramRun onWindows = RunUnderWine(pastTheLast, folder_->path());
  EXPECT_EQ(onLinux.status, 1);
  EXPECT_EQ(onWindows.status, 1);
  EXPECT_EQ(onWindows.err, onLinux.err);
}

// A name in any script reaches the file and names the page.
TEST_F(WindowsConverter, ConvertsAPhotoWithAUnicodeName) {
  const std::string photo = "照片 ü.jpg";
  fs::copy_file(folder_->path() / "photos" / "baseline-420.jpg", folder_->path() / photo);
  const ProgramRun run = RunUnderWine({"-c", "3", "-d", "unicode", photo}, folder_->path());
  EXPECT_EQ(run.status, 0) << run.err;
  const ProgramRun reference =
      RunProgram(kConverter, {"-c", "3", "-o", "-", photo}, folder_->path());
  EXPECT_TRUE(ReadAll(folder_->path() / "unicode" / "照片 ü.html") == reference.out);
  fs::remove(folder_->path() / photo);
}

// A text file named .jpg: exit status 1, the reason the Linux converter
// gives, and no page.
TEST_F(WindowsConverter, RefusesATextFileNamedJpeg) {
  WriteFile(folder_->path() / "notes.jpg", "not a photo\n");
  const ProgramRun onWindows = RunUnderWine({"-o", "notes.html", "notes.jpg"}, folder_->path());
  const ProgramRun onLinux =
      RunProgram(kConverter, {"-o", "notes.html", "notes.jpg"}, folder_->path());
  EXPECT_EQ(onWindows.status, 1);
  EXPECT_EQ(onLinux.status, 1);
  EXPECT_EQ(onWindows.err, onLinux.err);
  EXPECT_FALSE(fs::exists(folder_->path() / "notes.html"));
  fs::remove(folder_->path() / "notes.jpg");
}

// A HEIF file whose boxes crashed every program that read them: the Windows
// batch, its decoder programs run by wine, loses that photo only.
TEST_F(WindowsConverter, BatchLosesOnlyTheHeifFileThatCrashedItsReader) {
  WriteFile(folder_->path() / "hostile.heic",
            testing_support::WithOneByteNalInConfiguration(testing_support::MakeHeifGrid(
                {.rows = 2, .columns = 2, .width = 128, .height = 128})));
  std::vector<std::string> arguments{"-q", "-j", "4", "-d", "hostile-batch", "hostile.heic"};
  arguments.insert(arguments.end(), folder_->photos().begin(), folder_->photos().end());

  const ProgramRun onWindows = RunUnderWine(arguments, folder_->path());

  EXPECT_EQ(onWindows.status, 1);
  EXPECT_TRUE(onWindows.err.starts_with("mosaiku-convert: hostile.heic: HEIF error: "))
      << onWindows.err;
  EXPECT_EQ(std::count(onWindows.err.begin(), onWindows.err.end(), '\n'), 1) << onWindows.err;
  std::size_t pages = 0;
  for (const auto& entry : fs::directory_iterator(folder_->path() / "hostile-batch")) {
    pages += entry.path().extension() == ".html";
  }
  EXPECT_EQ(pages, folder_->photos().size());
  fs::remove_all(folder_->path() / "hostile-batch");
  fs::remove(folder_->path() / "hostile.heic");
}

// Hostile HEIF files, which once crashed the converter or made libheif
// decode gigabytes: each is refused with the Linux converter's reason, and
// the rest of the batch is converted.
TEST_F(WindowsConverter, RefusesHostileHeifFilesAsTheLinuxConverterDoes) {
  const fs::path hostile = folder_->path() / "hostile";
  fs::create_directories(hostile);
  for (const testing_support::HostileHeifFile& file : testing_support::HostileHeifFiles()) {
    SCOPED_TRACE(file.name);
    WriteFile(hostile / file.name, file.bytes);
    const std::vector<std::string> arguments = {"-q", "-d", "pages", "photos/hevc.heic",
                                                "hostile/" + file.name};

    const ProgramRun onWindows = RunUnderWine(arguments, folder_->path());

    EXPECT_EQ(onWindows.status, 1);
    EXPECT_EQ(onWindows.err, "mosaiku-convert: hostile/" + file.name + ": " + file.refusal + ".\n");
    EXPECT_TRUE(fs::exists(folder_->path() / "pages" / "hevc.html"));
    EXPECT_FALSE(
        fs::exists(folder_->path() / "pages" / (fs::path(file.name).stem().string() + ".html")));
    fs::remove_all(folder_->path() / "pages");
    EXPECT_EQ(onWindows.err, RunProgram(kConverter, arguments, folder_->path()).err);
    fs::remove_all(folder_->path() / "pages");
  }
  fs::remove_all(hostile);
}

// Windows file names ignore case: two pages only case apart are one page,
// refused as every other collision is, before anything is written.
TEST_F(WindowsConverter, RefusesPagesWhoseNamesDifferOnlyInCase) {
  fs::copy_file(folder_->path() / "photos" / "baseline-420.jpg", folder_->path() / "Holiday.jpg");
  fs::copy_file(folder_->path() / "photos" / "rgba.png", folder_->path() / "holiday.png");
  const ProgramRun run =
      RunUnderWine({"-d", "cased", "Holiday.jpg", "holiday.png"}, folder_->path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "mosaiku-convert: \"Holiday.jpg\" and \"holiday.png\" would both be written to "
            "\"cased\\Holiday.html\": the folder ignores case, so \"cased\\holiday.html\" is the "
            "same name.\nTry 'mosaiku-convert --help' for more information.\n");
  EXPECT_FALSE(fs::exists(folder_->path() / "cased"));
  fs::remove(folder_->path() / "Holiday.jpg");
  fs::remove(folder_->path() / "holiday.png");
}

// No shell expands *.jpg for a Windows program: the converter does, sorted.
TEST_F(WindowsConverter, ExpandsItsOwnWildcards) {
  const ProgramRun run =
      RunUnderWine({"-q", "-c", "9", "-d", "expanded", "photos\\*.jpg"}, folder_->path());
  EXPECT_EQ(run.status, 0) << run.err;
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(folder_->path() / "photos")) {
    const fs::path page = folder_->path() / "expanded" / entry.path().stem().concat(".html");
    EXPECT_EQ(fs::exists(page), entry.path().extension() == ".jpg") << page;
    pages += entry.path().extension() == ".jpg" ? 1 : 0;
  }
  EXPECT_GE(pages, 10);

  const ProgramRun none = RunUnderWine({"-d", "expanded", "photos/*.tif"}, folder_->path());
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err,
            "mosaiku-convert: no file matches \"photos/*.tif\"\nTry 'mosaiku-convert --help' for "
            "more information.\n");
}

// Names Windows keeps for devices, or cuts, are refused in plain words, not
// with the device's path and "Bad file descriptor".
TEST_F(WindowsConverter, RefusesNamesWindowsReservesInPlainWords) {
  std::string here = "Z:" + folder_->path().string();
  std::replace(here.begin(), here.end(), '/', '\\');
  for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
           {"CON.jpg", "The name CON is reserved by Windows for a device"},
           {"aux.png.jpg", "The name AUX is reserved by Windows for a device"},
           {"baseline-420.jpg.", "Windows does not allow a name that ends in a dot or a space"}}) {
    const ProgramRun run =
        RunUnderWine({"-o", "reserved.html", "photos\\" + name}, folder_->path());
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, "mosaiku-convert: Cannot open file \"" + here + "\\photos\\" + name +
                           "\". " + reason + ".\n");
  }
  WriteFile(folder_->path() / "CON.jpg", std::string("a photo made on Linux"));
  const ProgramRun batch = RunUnderWine({"-d", "reserved", "CON.jpg"}, folder_->path());
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(batch.err,
            "mosaiku-convert: \"CON.jpg\" would be written to \"reserved\\CON.html\". The name "
            "CON is reserved by Windows for a device.\nTry 'mosaiku-convert --help' for more "
            "information.\n");
  EXPECT_FALSE(fs::exists(folder_->path() / "reserved.html"));
  EXPECT_FALSE(fs::exists(folder_->path() / "reserved"));
  fs::remove(folder_->path() / "CON.jpg");
}

}  // namespace
}  // namespace mosaiku
