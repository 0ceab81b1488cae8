// mosaiku-heif-decoder: decodes one HEIF file (HEIC, AVIF) for the program
// that started it, so that whatever libheif and its codecs do with a hostile
// file stays in this process. It limits itself first, then reads the request
// on its standard input and writes the reply on its standard output (see
// HeifHelperProtocol.h). Not for people to run.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "HeifDecoder.h"
#include "HeifHelperProtocol.h"
#include "OwnLimits.h"
#include "mosaiku/core/Error.h"

namespace {

using namespace mosaiku;

constexpr int kBadRequest = 2;

bool ReadInput(std::span<std::uint8_t> into) {
  return into.empty() || std::fread(into.data(), 1, into.size(), stdin) == into.size();
}

bool WriteOutput(std::span<const std::uint8_t> bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool WritePicture(const DecodedPicture& decoded) {
  const Picture& picture = decoded.picture;
  if (!WriteOutput(PictureReplyHead(decoded))) {
    return false;
  }
  // The rows lie one after another in the picture's memory.
  if (!WriteOutput({picture.Row(0), picture.PixelBytes()})) {
    return false;
  }
  for (int y = 0; picture.HasTransparencyMask() && y < picture.Height(); ++y) {
    if (!WriteOutput({picture.MaskRow(y), std::size_t(picture.Width())})) {
      return false;
    }
  }
  return true;
}

// The reply to one request: the picture, or the decoder's refusal.
bool Reply(const HeifRequest& request) {
  try {
    return WritePicture(DecodeHeif(request.file, request.memoryBudget, request.transparency));
  } catch (const PictureTooLarge& refused) {
    return WriteOutput(TooLargeReply(refused.Width(), refused.Height()));
  } catch (const Error& refused) {
    return WriteOutput(RefusalReply(refused.what()));
  } catch (const std::bad_alloc&) {
    return WriteOutput(RefusalReply("HEIF error: the decoder ran out of memory"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (!LimitThisProcess(arguments)) {
    return kBadRequest;
  }
  PrepareStandardStreams();
  HeifRequest request;
  std::vector<std::uint8_t> file;
  if (!ReadRequest(ReadInput, request, file)) {
    return kBadRequest;
  }
  return Reply(request) && std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
