// The WebAssembly converter, run under node, against this build's converter:
// photos of every format, sampling, orientation, profile and transparency, at
// several settings, today's, light and mail pages, give the same pages and
// PNGs, byte for byte, and the same refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ComparedPhotos.h"
#include "ConverterComparison.h"
#include "HeifFixtures.h"
#include "JpegFixtures.h"
#include "PictureFixtures.h"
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
using testing_support::RunProgram;
using testing_support::TurnedJpeg;
using testing_support::WriteFile;

const fs::path kConverter = MOSAIKU_CONVERTER;
const fs::path kWebConverter = MOSAIKU_WEB_CONVERTER;
const fs::path kNode = MOSAIKU_NODE;
// The page's folder (dist/mosaiku-web/), whose worker and work.js the page's
// own path runs under node; empty where none was given.
const fs::path kWebPage = MOSAIKU_WEB_PAGE;

// Runs the WebAssembly converter under node in `folder`, with the machine's
// files. Node's own fetch breaks the loader Emscripten writes.
ProgramRun RunUnderNode(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> command = {"--no-experimental-fetch", kWebConverter.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(kNode, command, folder);
}

// JPEGs of every sampling and coding, large enough that a float IDCT rounding
// otherwise than x86-64's shows in many cells, at odd sizes (partial blocks).
void AddJpegs(std::vector<Photo>& photos) {
  using Stored = JpegFixture::Stored;
  const auto jpeg = [&](JpegFixture fixture) { photos.push_back(OddSizedJpeg(fixture)); };
  jpeg({.name = "baseline-420"});
  jpeg({.name = "baseline-422", .lumaH = 2, .lumaV = 1});
  jpeg({.name = "baseline-440", .lumaH = 1, .lumaV = 2});
  jpeg({.name = "baseline-444", .lumaH = 1, .lumaV = 1});
  jpeg({.name = "quality-98", .quality = 98});
  jpeg({.name = "quality-40", .quality = 40});
  jpeg({.name = "progressive", .progressive = true});
  jpeg({.name = "progressive-444", .lumaH = 1, .lumaV = 1, .progressive = true});
  jpeg({.name = "arithmetic", .arithmetic = true});
  jpeg({.name = "restarts", .restartRows = 2});
  jpeg({.name = "rgb", .stored = Stored::Rgb, .lumaH = 1, .lumaV = 1});
  jpeg({.name = "grey", .stored = Stored::Grey, .lumaH = 1, .lumaV = 1});
  jpeg({.name = "cmyk", .stored = Stored::Cmyk, .lumaH = 1, .lumaV = 1});
  jpeg({.name = "ycck", .stored = Stored::Ycck});
  jpeg({.name = "cut", .keepFraction = 0.6});
  photos.emplace_back("large.jpg",
                      testing_support::MakeJpeg({.name = "large", .width = 1031, .height = 777}));
  for (const int orientation : {2, 3, 5, 6, 7, 8}) {
    photos.push_back(TurnedJpeg(orientation));
  }
  photos.emplace_back("display-p3.jpg", testing_support::DisplayP3Jpeg(197, 189));
}

void AddOtherFormats(std::vector<Photo>& photos) {
  using testing_support::MakePng;
  photos.emplace_back("rgba.png", testing_support::RgbaPng());
  photos.emplace_back(
      "palette-alpha.png",
      MakePng({.name = "palette", .colourType = 3, .transparency = true, .width = 99, .height = 61})
          .bytes);
  photos.emplace_back("grey16.png", testing_support::Grey16Png());
  photos.emplace_back(
      "gamma.png",
      MakePng({.name = "gamma", .gammaAndChromaticity = true, .width = 87, .height = 65}).bytes);
  photos.emplace_back(
      "profile.png",
      MakePng({.name = "profile",
               .width = 91,
               .height = 67,
               .iccProfile = testing_support::MakeRgbProfile(testing_support::RgbSpace::DisplayP3)})
          .bytes);
  photos.emplace_back("lossy.webp", testing_support::LossyWebP());
  photos.emplace_back("lossy-alpha.webp",
                      testing_support::MakeWebP(
                          {.name = "lossy-alpha", .alpha = true, .width = 121, .height = 93}));
  photos.emplace_back("lossless-alpha.webp", testing_support::LosslessAlphaWebP());
  photos.emplace_back("hevc.heic",
                      testing_support::MakeHeif({.name = "heic", .width = 341, .height = 197}));
  photos.emplace_back("hevc-alpha.heic",
                      testing_support::MakeHeif(
                          {.name = "heic-alpha", .colourType = 6, .width = 141, .height = 97}));
  photos.emplace_back(
      "hevc-10bit.heic",
      testing_support::MakeHeif({.name = "heic-10", .bitDepth = 10, .width = 141, .height = 97}));
  photos.emplace_back(
      "photo.avif",
      testing_support::MakeHeif({.name = "avif", .width = 241, .height = 157, .avif = true}));
  photos.emplace_back(
      "alpha.avif",
      testing_support::MakeHeif(
          {.name = "avif-alpha", .colourType = 6, .width = 141, .height = 97, .avif = true}));
  photos.emplace_back("still.gif", testing_support::StillGif());
}

std::vector<Photo> Photos() {
  std::vector<Photo> photos;
  AddJpegs(photos);
  AddOtherFormats(photos);
  return photos;
}

class WebConverter : public testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = new PhotoFolder("mosaiku-web", Photos()); }
  static void TearDownTestSuite() { delete folder_; }

  // Every file the Linux converter wrote, the WebAssembly one wrote the same.
  // At most the cut JPEG goes without a page (it is converted with a warning).
  static void ExpectSameFiles(const std::vector<std::string>& settings) {
    testing_support::ExpectSameFiles(*folder_, {"web", RunUnderNode}, settings, 1);
  }

  static PhotoFolder* folder_;
};

PhotoFolder* WebConverter::folder_ = nullptr;

TEST_F(WebConverter, WritesTheLinuxPagesAtEveryCellSize) {
  ExpectSameFiles({"-c", "1"});
  ExpectSameFiles({"-c", "7", "-s", "2", "-p", "3"});
  ExpectSameFiles({"-c", "50"});
  ExpectSameFiles({"-w", "61", "--ignore-orientation", "--ignore-profile"});
}

TEST_F(WebConverter, WritesTheLinuxLightAndMailPages) {
  ExpectSameFiles({"--light", "-c", "3"});
  ExpectSameFiles({"--light", "--tolerance", "2.3", "-c", "2", "-s", "1"});
  ExpectSameFiles({"--light", "--tolerance", "0.25", "-c", "1"});
  ExpectSameFiles({"--mail", "-c", "4"});
  ExpectSameFiles({"--mail", "--tolerance", "2.3", "-c", "4", "-p", "2", "--matte", "#102030"});
}

TEST_F(WebConverter, WritesTheLinuxTransparentPagesAndPreviews) {
  ExpectSameFiles({"--keep-transparent", "-c", "2"});
  ExpectSameFiles({"-c", "5", "--previews"});
  ExpectSameFiles(
      {"--light", "--keep-transparent", "-c", "3", "--previews", "--preview-width", "120"});
}

// The web page's own path: each photo loaded, then exported, by the page's
// worker through web/page/work.js, the orders' bytes made as the page's module
// makes them: the Linux converter's pages, of today and light, transparent
// and not. (The cut JPEG may go without a page: the converter warns of it.)
TEST_F(WebConverter, ThePagesWorkerWritesTheLinuxPages) {
  if (kWebPage.empty()) {
    GTEST_SKIP() << "no page folder given (MOSAIKU_WEB_PAGE)";
  }
  struct Case {
    std::vector<std::string> converter;
    // cell size, spacing, padding, tolerance (- for today's page), keep transparent
    std::vector<std::string> page;
  };
  const std::vector<Case> cases = {
      {{"-c", "1"}, {"1", "0", "0", "-", "0"}},
      {{"-c", "7", "-s", "2", "-p", "3"}, {"7", "2", "3", "-", "0"}},
      {{"--light", "--tolerance", "2.3", "-c", "2", "-s", "1"}, {"2", "1", "0", "2.3", "0"}},
      {{"--keep-transparent", "-c", "2"}, {"2", "0", "0", "-", "1"}},
      {{"--light", "--keep-transparent", "-c", "3"}, {"3", "0", "0", "0", "1"}},
  };
  const fs::path linuxPages = folder_->path() / "linux-pages";
  const fs::path workerPages = folder_->path() / "worker-pages";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.converter));
    std::vector<std::string> converter = c.converter;
    converter.insert(converter.end(), {"-q", "-d", linuxPages.string()});
    converter.insert(converter.end(), folder_->photos().begin(), folder_->photos().end());
    std::vector<std::string> page = {
        "--no-experimental-fetch", MOSAIKU_SOURCE_DIR "/tests/web/worker/WorkerPages.js",
        kWebPage.string(), (kWebConverter.parent_path() / "work-order.js").string(),
        workerPages.string()};
    page.insert(page.end(), c.page.begin(), c.page.end());
    page.insert(page.end(), folder_->photos().begin(), folder_->photos().end());
    fs::create_directories(workerPages);

    const ProgramRun onLinux = RunProgram(kConverter, converter, folder_->path());
    const ProgramRun onPage = RunProgram(kNode, page, folder_->path());

    ASSERT_EQ(onPage.status, 0) << onPage.err;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(linuxPages)) {
      const fs::path made = workerPages / entry.path().filename();
      ASSERT_TRUE(fs::exists(made)) << made << "\n" << onPage.out;
      EXPECT_TRUE(testing_support::ReadAll(entry.path()) == testing_support::ReadAll(made))
          << entry.path().filename() << " differs";
      ++compared;
    }
    EXPECT_GE(compared, static_cast<int>(folder_->photos().size()) - 1);
    fs::remove_all(linuxPages);
    fs::remove_all(workerPages);
  }
}

// The page's work.js keeps the worker holding the picture later orders name,
// whatever was cancelled before them (tests/web/worker/WorkTest.js).
TEST_F(WebConverter, ThePagesWorkKeepsTheHeldPictureThroughCancels) {
  if (kWebPage.empty()) {
    GTEST_SKIP() << "no page folder given (MOSAIKU_WEB_PAGE)";
  }
  const ProgramRun run =
      RunProgram(kNode,
                 {"--no-experimental-fetch", MOSAIKU_SOURCE_DIR "/tests/web/worker/WorkTest.js",
                  kWebPage.string(), (kWebConverter.parent_path() / "work-order.js").string(),
                  "photos/large.jpg"},
                 folder_->path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// A tolerance is read by strtod where the standard library has no
// floating-point from_chars: every form is read, or refused, as on Linux.
TEST_F(WebConverter, ReadsAndRefusesTolerancesAsLinuxDoes) {
  for (const std::string tolerance :
       {"2.3", "0", "1.", ".5", "-0", "4.0000000000000000001", "1e1", "2,3", "-1", "nan", "inf",
        "INFINITY", "0x1p1", " 2", "2 ", "", "-", ".", "1000000000000000000000000000000"}) {
    const std::vector<std::string> arguments = {
        "--light", "--tolerance", tolerance, "-c", "9", "-o", "-", "photos/baseline-420.jpg"};
    const ProgramRun onLinux = RunProgram(kConverter, arguments, folder_->path());
    const ProgramRun onWeb = RunUnderNode(arguments, folder_->path());
    EXPECT_EQ(onWeb.status, onLinux.status) << '"' << tolerance << '"';
    EXPECT_EQ(onWeb.err, onLinux.err) << '"' << tolerance << '"';
    EXPECT_TRUE(onWeb.out == onLinux.out) << '"' << tolerance << '"';
  }
}

// Files that are not photos, cut or missing are refused, or converted with a
// warning, in the Linux words.
TEST_F(WebConverter, RefusesWhatLinuxRefuses) {
  WriteFile(folder_->path() / "notes.jpg", std::string("not a photo\n"));
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"-o", "notes.html", "notes.jpg"},
                                             {"-o", "-", "photos/cut.jpg"},
                                             {"-o", "-", "missing.png"},
                                             {"--frame", "2", "-o", "-", "photos/still.gif"}}) {
    const ProgramRun onLinux = RunProgram(kConverter, arguments, folder_->path());
    const ProgramRun onWeb = RunUnderNode(arguments, folder_->path());
    EXPECT_EQ(onWeb.status, onLinux.status) << arguments.back();
    EXPECT_EQ(onWeb.err, onLinux.err);
    EXPECT_TRUE(onWeb.out == onLinux.out) << arguments.back();
    EXPECT_FALSE(fs::exists(folder_->path() / "notes.html"));
  }
  fs::remove(folder_->path() / "notes.jpg");
}

// Hostile HEIF files, which once crashed the converter or made libheif decode
// gigabytes: decoded in the module's own memory, each is refused with the
// Linux converter's reason, and the rest of the batch is converted.
TEST_F(WebConverter, RefusesHostileHeifFilesAsTheLinuxConverterDoes) {
  const fs::path hostile = folder_->path() / "hostile";
  fs::create_directories(hostile);
  for (const testing_support::HostileHeifFile& file : testing_support::HostileHeifFiles()) {
    SCOPED_TRACE(file.name);
    WriteFile(hostile / file.name, file.bytes);
    const std::vector<std::string> arguments = {"-q", "-d", "pages", "photos/hevc.heic",
                                                "hostile/" + file.name};

    const ProgramRun onWeb = RunUnderNode(arguments, folder_->path());

    EXPECT_EQ(onWeb.status, 1);
    EXPECT_EQ(onWeb.err, "mosaiku-convert: hostile/" + file.name + ": " + file.refusal + ".\n");
    EXPECT_TRUE(fs::exists(folder_->path() / "pages" / "hevc.html"));
    fs::remove_all(folder_->path() / "pages");
  }
  fs::remove_all(hostile);
}

}  // namespace
}  // namespace mosaiku
