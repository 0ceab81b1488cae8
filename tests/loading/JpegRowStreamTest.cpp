// The converter writes its page from rows decoded as they are needed; they
// must be the very rows of a whole-picture load, however sparsely read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "JpegFixtures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/ThreadsAvailable.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/JpegRowStream.h"

namespace mosaiku {
namespace testing_support {
void PrintTo(const JpegFixture& fixture, std::ostream* out) {
  *out << fixture.name;
}
}  // namespace testing_support

namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::MakeJpeg;

struct StreamCase {
  JpegFixture fixture;
  int displayDepth;
  int rowStep;  // every this many rows is asked for
  friend std::ostream& operator<<(std::ostream& out, const StreamCase& c) {
    return out << c.fixture.name;
  }
};

class JpegRowStreamTest : public testing::TestWithParam<StreamCase> {
 protected:
  fs::path WriteFixture(const JpegFixture& fixture) {
    const fs::path path =
        fs::temp_directory_path() /
        ("mosaiku-stream-" + std::to_string(::getpid()) + "-" + fixture.name + ".jpg");
    const std::vector<std::uint8_t> bytes = MakeJpeg(fixture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    written_ = path;
    return path;
  }
  void TearDown() override { fs::remove(written_); }

  fs::path written_;
};

TEST_P(JpegRowStreamTest, RowsEqualThoseOfAWholeLoad) {
  const StreamCase& c = GetParam();
  const fs::path path = WriteFixture(c.fixture);
  const Picture whole = LoadJpegFile(path, c.displayDepth);

  JpegRowStream stream(path, c.displayDepth);
  ASSERT_EQ(stream.Width(), whole.Width());
  ASSERT_EQ(stream.Height(), whole.Height());
  for (int y = c.rowStep / 2; y < stream.Height(); y += c.rowStep) {
    const PictureRow row = stream.Row(y);
    for (int x = 0; x < stream.Width(); ++x) {
      ASSERT_EQ(row.picture->Pixel(x, row.y), whole.Pixel(x, y)) << "at " << x << ", " << y;
    }
  }
  EXPECT_NO_THROW(stream.Finish());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JpegRowStreamTest,
    testing::Values(StreamCase{{.name = "Baseline420"}, 24, 1},
                    StreamCase{{.name = "Baseline420EveryFifthRow"}, 24, 5},
                    StreamCase{{.name = "GreyProgressiveDithered",
                                .stored = JpegFixture::Stored::Grey,
                                .progressive = true},
                               24,
                               3},
                    StreamCase{{.name = "Cmyk", .stored = JpegFixture::Stored::Cmyk}, 24, 2},
                    StreamCase{{.name = "PaletteDisplay"}, 8, 4},
                    StreamCase{{.name = "Truncated", .keepFraction = 0.5}, 24, 1}),
    [](const auto& info) { return info.param.fixture.name; });

LargeBuffer InBuffer(const std::vector<std::uint8_t>& bytes) {
  LargeBuffer buffer = LargeBuffer::TryAllocate(bytes.size());
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return buffer;
}

// The page reads one row in every CellSize and the stream passes over the
// rest; the rows it reads must still be the whole decode's, for every cell
// size, wherever the skips start and end against libjpeg's blocks of rows
// (8 or 16 rows high with vertical subsampling), which upsampling, restart
// markers, progressive scans and a cut file each treat their own way. The
// last row is always read too, as Finish() reads it. The pictures are small:
// a skip of one block of rows shows a fault as well as a skip of a thousand.
class JpegRowStreamSkipping : public testing::TestWithParam<JpegFixture> {};

TEST_P(JpegRowStreamSkipping, SampledRowsEqualTheWholeDecodeAtEveryCellSize) {
  const std::vector<std::uint8_t> jpeg = MakeJpeg(GetParam());
  constexpr int kDisplayDepth = 24;
  const Picture whole = DecodeJpeg(jpeg, kDisplayDepth);
  for (int cellSize = 1; cellSize <= 50; ++cellSize) {
    SCOPED_TRACE("cell size " + std::to_string(cellSize));
    JpegRowStream stream(InBuffer(jpeg), kDisplayDepth, DecodeMemoryBudget());
    const RowSelection sampled = RowsSampledBy({.CellSize = cellSize});
    for (int y = sampled.first; y < stream.Height(); y += sampled.step) {
      const PictureRow row = stream.Row(y);
      ASSERT_EQ(std::memcmp(row.picture->Row(row.y), whole.Row(y), whole.RowBytes()), 0)
          << "row " << y;
    }
    ASSERT_NO_THROW(stream.Finish());
  }
}

// Odd sizes: the last block of rows, the last cell row and the last MCU
// column are partial.
INSTANTIATE_TEST_SUITE_P(
    Samplings, JpegRowStreamSkipping,
    testing::Values(
        JpegFixture{.name = "Baseline444", .width = 37, .height = 141, .lumaH = 1, .lumaV = 1},
        JpegFixture{.name = "Baseline422", .width = 37, .height = 141, .lumaH = 2, .lumaV = 1},
        JpegFixture{.name = "Baseline420", .width = 37, .height = 141},
        JpegFixture{.name = "Baseline440", .width = 37, .height = 141, .lumaH = 1, .lumaV = 2},
        JpegFixture{.name = "BaselineGrey",
                    .width = 37,
                    .height = 141,
                    .stored = JpegFixture::Stored::Grey,
                    .lumaH = 1,
                    .lumaV = 1},
        JpegFixture{.name = "Progressive444",
                    .width = 37,
                    .height = 141,
                    .lumaH = 1,
                    .lumaV = 1,
                    .progressive = true},
        JpegFixture{.name = "Progressive422",
                    .width = 37,
                    .height = 141,
                    .lumaH = 2,
                    .lumaV = 1,
                    .progressive = true},
        JpegFixture{.name = "Progressive420", .width = 37, .height = 141, .progressive = true},
        JpegFixture{.name = "Progressive440",
                    .width = 37,
                    .height = 141,
                    .lumaH = 1,
                    .lumaV = 2,
                    .progressive = true},
        JpegFixture{.name = "ProgressiveGrey",
                    .width = 37,
                    .height = 141,
                    .stored = JpegFixture::Stored::Grey,
                    .lumaH = 1,
                    .lumaV = 1,
                    .progressive = true},
        JpegFixture{.name = "Restarts420", .width = 37, .height = 141, .restartRows = 1},
        JpegFixture{.name = "Restarts444",
                    .width = 37,
                    .height = 141,
                    .lumaH = 1,
                    .lumaV = 1,
                    .restartRows = 3},
        JpegFixture{.name = "ProgressiveRestarts420",
                    .width = 37,
                    .height = 141,
                    .progressive = true,
                    .restartRows = 2},
        JpegFixture{
            .name = "Cmyk", .width = 37, .height = 141, .stored = JpegFixture::Stored::Cmyk},
        JpegFixture{.name = "Cut420", .width = 37, .height = 141, .keepFraction = 0.6},
        JpegFixture{.name = "CutProgressive420",
                    .width = 37,
                    .height = 141,
                    .progressive = true,
                    .keepFraction = 0.8},
        JpegFixture{.name = "HeightOfOneBlockRow", .width = 37, .height = 16},
        JpegFixture{.name = "OneRow", .width = 37, .height = 1}),
    [](const auto& info) { return info.param.name; });

// One photo of one scan may be decoded in two parts, the lower one by a
// second decoder on a thread of its own. What a page reads must not tell:
// the same rows at every cell size, and the same error at the same row or at
// the end for a damaged file. The pictures are tall enough to be split.
struct ReadOutcome {
  std::vector<std::vector<std::uint8_t>> rows;
  std::string error;  // what stopped the reading, if anything
  bool twoParts = false;
};

ReadOutcome ReadSampledRows(const std::vector<std::uint8_t>& jpeg, SecondCore secondCore,
                            RowSelection sampled) {
  ReadOutcome outcome;
  try {
    JpegRowStream stream(InBuffer(jpeg), 24, DecodeMemoryBudget(), secondCore);
    stream.Expect(sampled);
    outcome.twoParts = stream.DecodesInTwoParts();
    for (int y = sampled.first; y < stream.Height(); y += sampled.step) {
      const PictureRow row = stream.Row(y);
      const std::uint8_t* bytes = row.picture->Row(row.y);
      outcome.rows.emplace_back(bytes, bytes + row.picture->RowBytes());
    }
    stream.Finish();
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  return outcome;
}

// libjpeg upsamples a picture whose chroma is at most 2 samples wide without
// smoothing, and passes over rows of such a picture its own way; so does it
// for layouts that never smooth (4:1:0). Every width from 1 to 17 (one to
// three blocks across, the last one partial) at every cell size, for every
// sampling: the sampled rows are the whole decode's. Tall pictures are also
// decoded in two parts, the lower part passing over the upper one's rows.
struct NarrowCase {
  std::string name;
  int lumaH = 1;
  int lumaV = 1;
  bool grey = false;
  bool progressive = false;
};

class JpegRowStreamNarrow : public testing::TestWithParam<NarrowCase> {
 protected:
  std::vector<std::uint8_t> Make(int width, int height) const {
    const NarrowCase& c = GetParam();
    return MakeJpeg({.name = c.name,
                     .width = width,
                     .height = height,
                     .stored = c.grey ? JpegFixture::Stored::Grey : JpegFixture::Stored::YCbCr,
                     .lumaH = c.lumaH,
                     .lumaV = c.lumaV,
                     .progressive = c.progressive});
  }

  // The sampled rows of every cell size, against the whole decode's.
  static void ExpectSampledRowsOfTheWholeDecode(const std::vector<std::uint8_t>& jpeg,
                                                SecondCore secondCore) {
    const Picture whole = DecodeJpeg(jpeg, 24);
    for (int cellSize = 1; cellSize <= 50; ++cellSize) {
      SCOPED_TRACE("cell size " + std::to_string(cellSize));
      const RowSelection sampled = RowsSampledBy({.CellSize = cellSize});
      const ReadOutcome outcome = ReadSampledRows(jpeg, secondCore, sampled);
      ASSERT_EQ(outcome.error, "");
      ASSERT_EQ(outcome.rows.size(), std::size_t(RowsSampledCount(whole.Height(), sampled)));
      for (std::size_t index = 0; index < outcome.rows.size(); ++index) {
        const int y = sampled.first + int(index) * sampled.step;
        ASSERT_EQ(std::memcmp(outcome.rows[index].data(), whole.Row(y), whole.RowBytes()), 0)
            << "row " << y;
      }
    }
  }

  static int RowsSampledCount(int height, RowSelection sampled) {
    return sampled.first >= height ? 0 : (height - 1 - sampled.first) / sampled.step + 1;
  }
};

TEST_P(JpegRowStreamNarrow, SampledRowsEqualTheWholeDecodeAtEveryWidthAndCellSize) {
  for (int width = 1; width <= 17; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    ExpectSampledRowsOfTheWholeDecode(Make(width, 70), SecondCore::Unused);
  }
}

TEST_P(JpegRowStreamNarrow, TallPicturesInTwoPartsToo) {
  for (const int width : {1, 2, 3, 4, 5, 17}) {
    SCOPED_TRACE("width " + std::to_string(width));
    ExpectSampledRowsOfTheWholeDecode(Make(width, 600), SecondCore::Used);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samplings, JpegRowStreamNarrow,
    testing::Values(NarrowCase{.name = "Sampled444"}, NarrowCase{.name = "Sampled422", .lumaH = 2},
                    NarrowCase{.name = "Sampled420", .lumaH = 2, .lumaV = 2},
                    NarrowCase{.name = "Sampled440", .lumaV = 2},
                    NarrowCase{.name = "Sampled411", .lumaH = 4},
                    NarrowCase{.name = "Sampled410", .lumaH = 4, .lumaV = 2},
                    NarrowCase{.name = "Grey", .grey = true},
                    NarrowCase{
                        .name = "Progressive420", .lumaH = 2, .lumaV = 2, .progressive = true}),
    [](const auto& info) { return info.param.name; });

// A marker other than a restart inside the coded data: libjpeg fills the
// rows after it with grey and fails at the end, when it reads the marker.
std::vector<std::uint8_t> WithFrameMarkerInData(std::vector<std::uint8_t> jpeg, double at) {
  const std::size_t data = testing_support::LayoutOf(jpeg).entropyData;
  const auto where = static_cast<std::ptrdiff_t>(data + (jpeg.size() - 2 - data) * at);
  const std::vector<std::uint8_t> frame = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10,
                                           0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
  jpeg.insert(jpeg.begin() + where, frame.begin(), frame.end());
  return jpeg;
}

struct TwoPartCase {
  JpegFixture fixture;
  bool split = true;    // whether the stream takes a second decoder
  double markerAt = 0;  // above 0: a frame marker this far into the coded data
  bool fails = false;   // whether the file fails on reading
};

void PrintTo(const TwoPartCase& c, std::ostream* out) {
  *out << c.fixture.name;
}

class JpegRowStreamInTwoParts : public testing::TestWithParam<TwoPartCase> {};

TEST_P(JpegRowStreamInTwoParts, ReadsAsOneDecoderReads) {
  const TwoPartCase& c = GetParam();
  std::vector<std::uint8_t> jpeg = MakeJpeg(c.fixture);
  if (c.markerAt > 0) {
    jpeg = WithFrameMarkerInData(std::move(jpeg), c.markerAt);
  }
  for (const int cellSize : {1, 2, 5, 8, 10, 16, 23, 50}) {
    SCOPED_TRACE("cell size " + std::to_string(cellSize));
    const RowSelection sampled = RowsSampledBy({.CellSize = cellSize});

    const ReadOutcome one = ReadSampledRows(jpeg, SecondCore::Unused, sampled);
    const ReadOutcome two = ReadSampledRows(jpeg, SecondCore::Used, sampled);

    EXPECT_FALSE(one.twoParts);
    // Without threads one decoder does it all, with the same rows.
    EXPECT_EQ(two.twoParts, c.split && kThreadsAvailable);
    EXPECT_EQ(!one.error.empty(), c.fails) << one.error;
    EXPECT_EQ(two.error, one.error);
    ASSERT_EQ(two.rows.size(), one.rows.size());
    for (std::size_t index = 0; index < one.rows.size(); ++index) {
      ASSERT_EQ(two.rows[index], one.rows[index]) << "sampled row " << index;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegRowStreamInTwoParts,
    testing::Values(
        TwoPartCase{{.name = "Baseline444", .width = 29, .height = 600, .lumaH = 1, .lumaV = 1}},
        TwoPartCase{{.name = "Baseline420OddHeight", .width = 29, .height = 1031}},
        TwoPartCase{{.name = "Baseline422", .width = 29, .height = 777, .lumaH = 2, .lumaV = 1}},
        TwoPartCase{{.name = "Restarts420", .width = 29, .height = 700, .restartRows = 2}},
        TwoPartCase{{.name = "Cmyk",
                     .width = 29,
                     .height = 600,
                     .stored = JpegFixture::Stored::Cmyk,
                     .lumaH = 1,
                     .lumaV = 1}},
        TwoPartCase{{.name = "Cut420", .width = 29, .height = 900, .keepFraction = 0.7}},
        TwoPartCase{{.name = "MarkerInUpperPart", .width = 29, .height = 900}, true, 0.3, true},
        TwoPartCase{{.name = "MarkerInLowerPart", .width = 29, .height = 900}, true, 0.9, true},
        // Kept in one decoder: a progressive file has read every scan before
        // its first row, a greyscale one is dithered row into row, and a short
        // one is not worth a thread.
        TwoPartCase{{.name = "Progressive420", .width = 29, .height = 700, .progressive = true},
                    false},
        TwoPartCase{{.name = "Grey",
                     .width = 29,
                     .height = 700,
                     .stored = JpegFixture::Stored::Grey,
                     .lumaH = 1,
                     .lumaV = 1},
                    false},
        TwoPartCase{{.name = "Short420", .width = 29, .height = 300}, false}),
    [](const auto& info) { return info.param.fixture.name; });

// A page that stops early (an error, Ctrl+C) drops the stream: the second
// decoder stops too, whether it is passing over rows or filling them.
TEST(JpegRowStreamInTwoPartsEnd, ADroppedStreamStopsItsSecondDecoder) {
  if (!kThreadsAvailable) {
    GTEST_SKIP() << "no second decoder without threads";
  }
  const std::vector<std::uint8_t> jpeg = MakeJpeg({.name = "Tall", .width = 29, .height = 4000});
  for (const int cellSize : {1, 50}) {
    JpegRowStream stream(InBuffer(jpeg), 24, DecodeMemoryBudget(), SecondCore::Used);
    stream.Expect(RowsSampledBy({.CellSize = cellSize}));
    ASSERT_TRUE(stream.DecodesInTwoParts());
    stream.Row(RowsSampledBy({.CellSize = cellSize}).first);
  }
}

TEST(JpegRowStreamErrors, FailsAtOpeningAsALoadDoes) {
  const fs::path path =
      fs::temp_directory_path() / ("mosaiku-stream-text-" + std::to_string(::getpid()) + ".jpg");
  std::ofstream(path) << "not a photo\n";
  std::string loadMessage;
  try {
    LoadJpegFile(path, 24);
  } catch (const Error& error) {
    loadMessage = error.what();
  }
  try {
    JpegRowStream stream(path, 24);
    ADD_FAILURE() << "a text file opened as a stream";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), loadMessage);
    EXPECT_EQ(loadMessage, "JPEG error #53");
  }
  fs::remove(path);
}

}  // namespace
}  // namespace mosaiku
