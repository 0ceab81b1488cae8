// Hostile HEIF files through the decoder program: the caller lives, the
// error is clear, and a damaged picture is the same in every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "HeifDecodingProcess.h"
#include "HeifFixtures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku {
namespace {

using namespace testing_support;
using Bytes = std::vector<std::uint8_t>;

std::string ErrorOf(const Bytes& file, std::size_t budget = std::size_t{1} << 30) {
  try {
    DecodePicture(file, 24, {}, budget);
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

// Leaves this process's free memory holding other bytes than before, as a
// program's heap does between two photos.
void StirTheHeap(std::mt19937& random) {
  for (int i = 0; i < 200; ++i) {
    const std::size_t size = 16 + random() % 70000;
    void* block = std::malloc(size);
    std::memset(block, static_cast<int>(random()), size);
    std::free(block);
  }
}

std::size_t CodedDataStart(const Bytes& heif) {
  const std::string_view type = "mdat";
  return std::size_t(std::search(heif.begin(), heif.end(), type.begin(), type.end()) -
                     heif.begin()) +
         4;
}

TEST(HostileHeif, OneByteNalInATilesConfigurationIsRefused) {
  const Bytes grid = MakeHeifGrid({.rows = 2, .columns = 2, .width = 128, .height = 128});
  EXPECT_TRUE(ErrorOf(WithOneByteNalInConfiguration(grid)).starts_with("HEIF error: "));
}

// libde265 reads memory it never wrote where the coded data is damaged; in
// a process of its own every decode starts from the same memory.
TEST(DamagedHevc, DecodesToOnePictureInEveryRun) {
  const Bytes good = CodeHeif({.width = 197, .height = 133});
  const std::size_t data = CodedDataStart(good);
  std::mt19937 random(1);
  for (const std::size_t damaged : {7, 8, 16, 58, 69, 85}) {
    Bytes bad = good;
    bad[data + damaged] ^= 0x5A;
    bad[data + damaged / 2 + 6] ^= 0x13;
    std::vector<Bytes> pictures;
    for (int run = 0; run < 3; ++run) {
      StirTheHeap(random);
      const Picture picture = DecodePicture(bad, 24, {}, std::size_t{1} << 30);
      pictures.emplace_back(picture.Row(0), picture.Row(0) + picture.PixelBytes());
    }
    ASSERT_EQ(pictures[0].size(), std::size_t{197 * 133 * 3});
    EXPECT_EQ(pictures[0], pictures[1]) << "damage at " << damaged;
    EXPECT_EQ(pictures[0], pictures[2]) << "damage at " << damaged;
  }
}

// The decoder program's own limit holds whatever budget it is handed.
TEST(HostileHeif, DecoderBeyondItsMemoryLimitIsRefused) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "a sanitizer build runs without an address-space limit";
#endif
  const Bytes heic = CodeHeif({.width = 1024, .height = 1024});
  HelperLimits limits = HeifDecodeLimits(std::size_t{1} << 30, heic.size());
  limits.memoryBytes = std::size_t{40} << 20;
  try {
    DecodeHeifApart(heic, std::size_t{1} << 30, {}, HeifDecoderProgram(), limits);
    ADD_FAILURE() << "decoded in 40 MB";
  } catch (const Error& error) {
    EXPECT_TRUE(std::string_view(error.what()).starts_with("HEIF error: ") ||
                dynamic_cast<const PictureTooLarge*>(&error))
        << error.what();
  }
}

}  // namespace
}  // namespace mosaiku
