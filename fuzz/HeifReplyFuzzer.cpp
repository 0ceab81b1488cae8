// libFuzzer target: any bytes as the HEIF decoder program's reply, read the
// way its caller reads it, handed over a few bytes at a time as a pipe may.
// Whatever the bytes, the reader ends in a picture within the budget, the
// Error the reply carries, or DamagedReply; never a read past what it was
// given, an allocation beyond the budget, or a picture that breaks its own
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "HeifHelperProtocol.h"
#include "mosaiku/core/Error.h"

namespace {

// A budget that admits small pictures and refuses a declared gigapixel at once.
constexpr std::size_t kBudget = std::size_t{4} << 20;
// The file the reply came from, whose profile it may carry.
constexpr std::size_t kFileBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> rest(data, size);
  // The first byte sets how many bytes each read hands over, 1 to 256.
  std::size_t piece = 1;
  if (!rest.empty()) {
    piece = std::size_t(rest[0]) + 1;
    rest = rest.subspan(1);
  }
  const mosaiku::ReplyRead read = [&rest, piece](std::span<std::uint8_t> into) {
    const std::size_t count = std::min({into.size(), rest.size(), piece});
    std::copy_n(rest.begin(), count, into.begin());
    rest = rest.subspan(count);
    return count;
  };
  try {
    const mosaiku::DecodedPicture decoded =
        mosaiku::ReadReply(read, {.memoryBudget = kBudget, .largestProfile = kFileBytes});
    const mosaiku::Picture& picture = decoded.picture;
    const std::size_t bytes =
        picture.PixelBytes() + (picture.HasTransparencyMask()
                                    ? std::size_t(picture.Width()) * std::size_t(picture.Height())
                                    : 0);
    if (picture.Width() <= 0 || picture.Height() <= 0 || bytes > kBudget ||
        decoded.colour.iccProfile.size() > kFileBytes || !rest.empty()) {
      std::abort();
    }
  } catch (const mosaiku::DamagedReply&) {
  } catch (const mosaiku::Error&) {
  }
  return 0;
}
