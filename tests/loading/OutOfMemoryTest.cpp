// Memory the system refuses to a decode (a container's limit, ulimit -v)
// whatever budget it was given: every format ends in the refusal the budget
// gives, never in a library's own error code. Each decode runs in a child
// process under an address-space limit, so that the tests themselves never do.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "AddressSpaceLimit.h"
#include "JpegFixtures.h"
#include "PictureFixtures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/ReadAheadRows.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::MakeWebP;
using testing_support::MappedBytes;
using testing_support::OutcomeWithin;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kNoBudget = std::numeric_limits<std::size_t>::max();

LargeBuffer InBuffer(const std::vector<std::uint8_t>& bytes) {
  LargeBuffer buffer = LargeBuffer::TryAllocate(bytes.size());
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  return buffer;
}

struct OutOfMemoryCase {
  std::string name;
  std::function<std::vector<std::uint8_t>()> make;
  bool rows;  // opened as the converter's row source, not decoded whole
  int width;
  int height;
};

void PrintTo(const OutOfMemoryCase& row, std::ostream* out) {
  *out << row.name;
}

class MemoryRefused : public testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(MemoryRefused, RefusesThePictureAsTheBudgetDoes) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                  "cannot run under an address-space limit";
#endif
  const OutOfMemoryCase& row = GetParam();
  const std::vector<std::uint8_t> file = row.make();

  const std::string outcome = OutcomeWithin(2 * kMiB, [&] {
    if (row.rows) {
      OpenPictureRows(InBuffer(file), 24, {}, kNoBudget);
    } else {
      DecodePicture(file, 24, {}, kNoBudget);
    }
  });

  EXPECT_EQ(outcome, PictureTooLarge(row.width, row.height).what());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MemoryRefused,
    testing::Values(
        OutOfMemoryCase{"progressive_jpeg",
                        [] {
                          return MakeJpeg(
                              {.name = "big", .width = 1201, .height = 1199, .progressive = true});
                        },
                        false, 1201, 1199},
        OutOfMemoryCase{"progressive_jpeg_rows",
                        [] {
                          return MakeJpeg(
                              {.name = "big", .width = 1201, .height = 1199, .progressive = true});
                        },
                        true, 1201, 1199},
        OutOfMemoryCase{
            "png", [] { return MakePng({.name = "big", .width = 1201, .height = 1199}).bytes; },
            false, 1201, 1199},
        OutOfMemoryCase{"webp",
                        [] { return MakeWebP({.name = "big", .width = 1201, .height = 1199}); },
                        false, 1201, 1199}),
    [](const testing::TestParamInfo<OutOfMemoryCase>& info) { return info.param.name; });

// A file whose bytes cannot be held is refused as a picture beyond the memory
// is, so that a batch tries it again alone.
TEST(MemoryRefusedToTheFile, IsNotEnoughMemoryForItsBytes) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                  "cannot run under an address-space limit";
#endif
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("mosaiku-large-file-" + std::to_string(::getpid()) + ".jpg");
  constexpr std::uintmax_t kFileBytes = 64 * kMiB + 3;
  std::ofstream(file).close();
  std::filesystem::resize_file(file, kFileBytes);  // sparse: no disk is spent

  const std::string outcome = OutcomeWithin(2 * kMiB, [&] {
    try {
      ReadWholeFile(file);
    } catch (const NotEnoughMemory& error) {
      throw std::runtime_error("NotEnoughMemory: " + std::string(error.what()));
    }
  });
  std::filesystem::remove(file);

  EXPECT_EQ(outcome, "NotEnoughMemory: Not enough memory for a file of 67,108,867 bytes");
}

// A source whose first row takes the last of the address space: the rows read
// ahead after it find no memory for their batch.
class RowsThatFillMemory final : public RowSource {
 public:
  RowsThatFillMemory(int width, int height) : row_(Picture::CreateRgb(width, 1)), height_(height) {}
  int Width() const override { return row_.Width(); }
  int Height() const override { return height_; }
  PictureRow Row(int) override {
    const rlimit limit{MappedBytes(), MappedBytes()};
    ::setrlimit(RLIMIT_AS, &limit);
    return {&row_, 0};
  }

 private:
  Picture row_;
  int height_;
};

// Read ahead in batches of rows, a batch the system refuses names the
// picture, not the batch. The row is wider than any arena of the allocator,
// so the batch cannot be taken from memory mapped before.
TEST(MemoryRefusedToRowsReadAhead, NamesThePicture) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: a sanitizer build "
                  "cannot run under an address-space limit";
#endif
  constexpr int kWidth = 30'000'000;
  const std::string outcome = OutcomeWithin(1024 * kMiB, [] {
    RowsThatFillMemory source(kWidth, 7);
    ReadAheadRows ahead(source);
    ahead.Row(0);
  });

  EXPECT_EQ(outcome, PictureTooLarge(kWidth, 7).what());
}

}  // namespace
}  // namespace mosaiku
