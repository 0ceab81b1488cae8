// A PNG whose right half is transparent, through the converter: over white
// as always by default, over the matte asked for, or left uncoloured.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "mosaiku/cli/Conversion.h"
#include "mosaiku/core/HtmlTable.h"

namespace mosaiku::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadAll;

// The tests lean on these sizes: the right half is 4 columns wide, fully transparent for 4 rows
// (16 pixels) and half-transparent for the 2 rows left (8 pixels).
constexpr int kWidth = 8;
constexpr int kHeight = 6;

// RGBA: the left half opaque red-brown, the right half fully transparent in
// its top rows and half-transparent blue below them.
std::vector<std::uint8_t> HalfTransparentRgba() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool left = x < kWidth / 2;
      const bool fullyTransparent = !left && y < 4;
      // Blue grows by 20 per column on the left (0, 20, 40, 60), so neighbouring columns differ.
      // The fully transparent pixels still carry a colour, 1, 2, 3, which must never show: a page
      // that forgot the alpha would differ from the expected one.
      const std::vector<std::uint8_t> pixel =
          left ? std::vector<std::uint8_t>{200, 10, static_cast<std::uint8_t>(x * 20), 255}
          : fullyTransparent ? std::vector<std::uint8_t>{1, 2, 3, 0}
                             : std::vector<std::uint8_t>{0, 0, 255, 128};
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return rgba;
}

// Encodes in two calls of libpng's simplified writer: without a buffer it only reports the size
// needed, then it fills a buffer of that size. `rgba` must hold exactly kWidth * kHeight pixels of
// four bytes, since the row stride 0 means rows without gaps.
std::vector<std::uint8_t> PngOf(std::vector<std::uint8_t> rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::vector<std::uint8_t> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
  // The second call sets `size` to the bytes really written, so the buffer is cut to that.
  png.resize(size);
  return png;
}

// The same pixels laid over `matte` as a picture, composited by hand.
Picture OverMatte(const std::vector<std::uint8_t>& rgba, TColor matte) {
  Picture picture = Picture::CreateRgb(kWidth, kHeight);
  const unsigned under[] = {RedOf(matte), GreenOf(matte), BlueOf(matte)};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* pixel = &rgba[4 * (y * kWidth + x)];
      for (int channel = 0; channel < 3; ++channel) {
        // Adding 127 before the division rounds to the nearest value. Alpha 255 gives the pixel's
        // own channel and alpha 0 exactly the matte's; alpha 128 of a zero channel over white
        // gives (127 * 255 + 127) / 255 = 127.
        picture.Row(y)[3 * x + channel] = static_cast<std::uint8_t>(
            (pixel[3] * pixel[channel] + (255 - pixel[3]) * under[channel] + 127) / 255);
      }
    }
  }
  return picture;
}

// The expected page, written straight by core from an opaque picture. Tests compare it with the
// converter's file byte for byte.
std::string TodaysPageOf(const Picture& picture, int cellSize) {
  std::ostringstream page;
  WriteHtmlTable(picture, {.CellSize = cellSize}, page);
  return page.str();
}

// Gives each test a folder with half.png and runs the converter inside the test process through
// RunConverter. Converted returns the file written and leaves the exit status and error text of
// the latest run in the fields.
class KeptTransparency : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mosaiku-transparency-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    testing_support::WriteFile(folder_ / "half.png", PngOf(HalfTransparentRgba()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The converter run on `picture` (half.png) with these options; what it
  // wrote to `output`.
  std::string Converted(std::vector<std::string> options, const std::string& output = "page",
                        const std::string& picture = "half.png") {
    const std::string input = (folder_ / picture).string();
    options.insert(options.end(), {"-q", "--output", (folder_ / "page").string(), input});
    // These views point into the strings of `options`, which must not change from here until the
    // converter returns.
    std::vector<std::string_view> arguments(options.begin(), options.end());
    std::ostringstream out, errors;
    exitStatus_ = RunConverter(arguments, out, errors, false);
    errors_ = errors.str();
    // Read whatever the exit status was, so a test that expects a failure has to look at
    // exitStatus_ and errors_.
    return ReadAll(folder_ / output);
  }

  fs::path folder_;
  int exitStatus_ = -1;
  std::string errors_;
};

TEST_F(KeptTransparency, ByDefaultThePageIsLaidOverWhiteAsBefore) {
  EXPECT_EQ(Converted({}),
            TodaysPageOf(OverMatte(HalfTransparentRgba(), MakeColor(255, 255, 255)), 1));
  // Both runs write the same file, but each is read into its own string before the other starts,
  // so their order does not matter.
  EXPECT_EQ(Converted({"--matte", "#ffffff"}), Converted({}));
}

TEST_F(KeptTransparency, TheMatteColoursTheTransparentHalfAndUnderliesTheHalfTransparentOne) {
  // Cell size 2 makes 4 by 3 cells whose edges fall on the borders at x = 4 and y = 4, so no cell
  // mixes two kinds of pixel.
  const std::string page = Converted({"--matte", "#102030", "-c", "2"});

  EXPECT_EQ(exitStatus_, kExitWritten) << errors_;
  EXPECT_EQ(page, TodaysPageOf(OverMatte(HalfTransparentRgba(), MakeColor(0x10, 0x20, 0x30)), 2));
  EXPECT_NE(page.find("<td width=2 bgcolor=#102030>  </td>"), std::string::npos) << page;
  // 128 of blue over 0x30: (128 * 255 + 127 * 48 + 127) / 255.
  EXPECT_NE(page.find("<td width=2 bgcolor=#081098>  </td>"), std::string::npos) << page;
}

TEST_F(KeptTransparency, KeptTransparentCellsGetNoColourOnTodaysPage) {
  const std::string page = Converted({"--keep-transparent", "--matte", "#102030"});

  // The page over the matte, with the colour of every fully transparent cell
  // (the right half of the top four rows) taken out.
  const std::string coloured =
      TodaysPageOf(OverMatte(HalfTransparentRgba(), MakeColor(0x10, 0x20, 0x30)), 1);
  std::string uncoloured = coloured;
  std::size_t replaced = 0;
  for (std::size_t at = 0; (at = uncoloured.find("bgcolor=#102030", at)) != std::string::npos;
       ++replaced) {
    // Starts one character early to take the space before the attribute too. The text then closes
    // up, and `at` lies just behind the tag's end, so the next search misses no cell.
    uncoloured.erase(at - 1, std::string(" bgcolor=#102030").size());
  }
  // 4 columns by 4 rows at cell size 1. Without this count the test could pass with no colour
  // taken out at all.
  EXPECT_EQ(replaced, 16u);
  EXPECT_EQ(page, uncoloured);
}

TEST_F(KeptTransparency, KeptTransparentCellsMergeAmongThemselvesOnTheLightPage) {
  const std::string page = Converted({"--light", "--keep-transparent", "--tolerance", "10"});

  // The uncoloured block stops after its 4 rows and does not swallow the half-transparent one
  // below, which over the default white is 7F7FFF.
  EXPECT_NE(page.find("<td colspan=4 rowspan=4>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td colspan=4 rowspan=2 bgcolor=7F7FFF>"), std::string::npos) << page;
}

// The preview draws what the browser draws: a cell without a colour shows
// the white page; every other cell its colour over the matte.
TEST_F(KeptTransparency, ThePreviewShowsTheWhitePageThrough) {
  // Builds an opaque picture that already looks like the expected preview, then lets the converter
  // preview it without any transparency option.
  std::vector<std::uint8_t> drawn = HalfTransparentRgba();
  const Picture overMatte = OverMatte(drawn, MakeColor(0x10, 0x20, 0x30));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* pixel = &drawn[4 * (y * kWidth + x)];
      const bool transparent = pixel[3] == 0;
      for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = transparent ? 255 : overMatte.Row(y)[3 * x + channel];
      }
      // Opaque from here on, so no matte can change the colours of drawn.png. The alpha was read
      // into `transparent` before this overwrites it.
      pixel[3] = 255;
    }
  }
  testing_support::WriteFile(folder_ / "drawn.png", PngOf(drawn));

  for (const std::string form : {"--cell-size=1", "--light"}) {
    SCOPED_TRACE(form);
    const std::string kept = Converted({form, "--keep-transparent", "--matte", "#102030",
                                        "--preview", (folder_ / "a.png").string()},
                                       "a.png");
    const std::string expected =
        Converted({form, "--preview", (folder_ / "b.png").string()}, "b.png", "drawn.png");

    // Two empty results would be equal, so an empty one has to fail by itself.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(kept, expected);
  }
}

TEST_F(KeptTransparency, TheMailPageIsAlwaysLaidOverTheMatte) {
  const std::string page = Converted({"--mail", "--matte", "#102030"});
  EXPECT_NE(page.find("bgcolor=\"#102030\""), std::string::npos) << page;

  // The page of the first run is already at this path, so the returned text proves nothing; only
  // the status and the message count.
  Converted({"--mail", "--keep-transparent"});
  EXPECT_EQ(exitStatus_, kExitUsage);
  EXPECT_NE(errors_.find("mail clients draw cells without a colour poorly"), std::string::npos)
      << errors_;
}

}  // namespace
}  // namespace mosaiku::cli
