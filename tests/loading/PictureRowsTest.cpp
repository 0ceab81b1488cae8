// The converter's rows: streamed where the library decodes row by row, from
// a whole picture otherwise, and always the rows of a whole load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "PngRowStream.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeAnimatedWebP;
using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::MakeRgbProfile;
using testing_support::MakeWebP;
using testing_support::RgbSpace;
using testing_support::WithChunkBeforeHeader;
using testing_support::WithExifOrientation;
using testing_support::WithIccProfile;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTrueColour = 24;

// A JPEG stored a quarter turn off, with its EXIF tag.
Bytes TurnedJpeg() {
  return WithExifOrientation(MakeJpeg({.name = "turned", .width = 39, .height = 41}), 6);
}

struct RowsCase {
  std::string name;
  Bytes file;
  OrientationPolicy orientation = OrientationPolicy::TurnUpright;
  int width = 0;  // the size the source reports
  int height = 0;
};

class PictureRows : public testing::TestWithParam<RowsCase> {
 protected:
  fs::path Write(const Bytes& bytes) {
    path_ = fs::temp_directory_path() /
            ("mosaiku-rows-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path_;
  }
  void TearDown() override { fs::remove(path_); }
  fs::path path_;
};

TEST_P(PictureRows, AreTheRowsOfAWholeDecode) {
  const RowsCase& c = GetParam();
  const fs::path path = Write(c.file);
  const Picture whole = DecodePicture(c.file, kTrueColour, c.orientation);

  const std::unique_ptr<RowSource> rows = OpenPictureRows(path, kTrueColour, c.orientation);

  ASSERT_EQ(rows->Width(), c.width);
  ASSERT_EQ(rows->Height(), c.height);
  for (int y = 1; y < rows->Height(); y += 3) {
    const PictureRow row = rows->Row(y);
    for (int x = 0; x < rows->Width(); ++x) {
      ASSERT_EQ(row.picture->Pixel(x, row.y), whole.Pixel(x, y)) << x << ", " << y;
    }
  }
  rows->Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureRows,
    testing::Values(
        RowsCase{"Png", MakePng({.name = "png", .colourType = 4, .width = 29}).bytes,
                 OrientationPolicy::TurnUpright, 29, 11},
        RowsCase{"PaletteAlphaPng",
                 MakePng({.name = "palette", .colourType = 3, .bitDepth = 4, .transparency = true})
                     .bytes,
                 OrientationPolicy::TurnUpright, 13, 11},
        RowsCase{"InterlacedPng",
                 MakePng({.name = "interlaced", .colourType = 6, .interlaced = true}).bytes,
                 OrientationPolicy::TurnUpright, 13, 11},
        // libpng finds the header after a private chunk, where a fixed offset does not.
        RowsCase{"InterlacedPngWithAChunkBeforeTheHeader",
                 WithChunkBeforeHeader(
                     MakePng({.name = "chunk first", .colourType = 2, .interlaced = true}).bytes),
                 OrientationPolicy::TurnUpright, 13, 11},
        RowsCase{"PngWithAChunkBeforeTheHeader",
                 WithChunkBeforeHeader(MakePng({.name = "chunk first", .colourType = 0}).bytes),
                 OrientationPolicy::TurnUpright, 13, 11},
        RowsCase{"Webp", MakeWebP({.name = "webp", .alpha = true}), OrientationPolicy::TurnUpright,
                 39, 41},
        RowsCase{"AnimatedWebp", MakeAnimatedWebP().file, OrientationPolicy::TurnUpright, 41, 37},
        RowsCase{"TurnedJpeg", TurnedJpeg(), OrientationPolicy::TurnUpright, 41, 39},
        RowsCase{"TurnedJpegKeptAsStored", TurnedJpeg(), OrientationPolicy::KeepStored, 39, 41},
        // Tagged files stream too, each row converted as it is read.
        RowsCase{"DisplayP3Jpeg",
                 WithIccProfile(MakeJpeg({.name = "p3", .width = 39, .height = 41}),
                                MakeRgbProfile(RgbSpace::DisplayP3)),
                 OrientationPolicy::TurnUpright, 39, 41},
        RowsCase{"AdobeRgbPng",
                 MakePng({.name = "adobe",
                          .colourType = 6,
                          .iccProfile = MakeRgbProfile(RgbSpace::AdobeRgb)})
                     .bytes,
                 OrientationPolicy::TurnUpright, 13, 11}),
    [](const auto& info) { return info.param.name; });

class CutPictureRows : public PictureRows {};

// A PNG that is not interlaced streams: its header opens the rows, and the
// missing data fails them when it is reached. An interlaced one is decoded
// whole first, so it fails as it opens.
TEST_P(CutPictureRows, FailWithThePngMessage) {
  const Bytes& whole = GetParam().file;
  const fs::path path =
      Write(Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  try {
    const std::unique_ptr<RowSource> rows =
        OpenPictureRows(path, kTrueColour, GetParam().orientation);
    EXPECT_EQ(GetParam().name, "Png") << "opened";
    rows->Finish();
    ADD_FAILURE() << "a cut file gave all its rows";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "PNG error: Unexpected end of file");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutPictureRows,
    testing::Values(
        RowsCase{"Png", MakePng({.name = "png", .width = 61, .height = 40}).bytes},
        RowsCase{"InterlacedPng",
                 MakePng({.name = "png", .interlaced = true, .width = 61, .height = 40}).bytes}),
    [](const auto& info) { return info.param.name; });

// libpng hands out an interlaced file's rows pass by pass: a row stream given
// one would hand out rows holding only the first pass.
TEST(PngRowStream, RefusesAnInterlacedFile) {
  const Bytes png = MakePng({.name = "adam7", .interlaced = true}).bytes;
  LargeBuffer file = LargeBuffer::TryAllocate(png.size());
  std::copy(png.begin(), png.end(), file.data());

  EXPECT_THROW(PngRowStream(std::move(file), DecodeMemoryBudget()), std::invalid_argument);
}

}  // namespace
}  // namespace mosaiku
