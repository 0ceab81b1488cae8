// The converter writes its page from rows decoded as they are needed; they
// must be the very rows of a whole-picture load, however sparsely read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "JpegFixtures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/JpegRowStream.h"

namespace mosaiku {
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
