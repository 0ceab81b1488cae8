#include "HeifDecodingProcess.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "HeifHelperProtocol.h"
#include "ThisProgram.h"
#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

// Room for what the decoder program maps besides the picture and libheif's
// buffers (the budget's part): its code and libraries, a stack per decoding
// thread, the file it is handed and malloc's arenas.
constexpr std::size_t kProgramRoom = std::size_t{512} << 20;
// Processor time over all threads: libheif decodes HEVC at about 20 MP a
// second on one core (a 12 MP phone photo in 0.6-0.8 s, bench/), so this
// holds pictures of several hundred megapixels.
constexpr int kProcessorSeconds = 30;
// A decode that waits on nothing (a hang) is stopped well before anyone gives
// up on it, yet long after any real photo is done, even on a busy machine
// where the decoder gets half a core.
constexpr std::chrono::seconds kWallTime{60};

// Whole seconds as such, a part of one to a tenth.
std::string SecondsText(std::chrono::milliseconds time) {
  const long long ms = time.count();
  if (ms % 1000 == 0) {
    return std::to_string(ms / 1000);
  }
  return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100);
}

Error HeifError(const std::string& reason) {
  return Error("HEIF error: " + reason);
}

std::string SignalName(std::uint32_t signal) {
#ifdef _WIN32
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(signal));
  return std::string("exception ") + code;
#else
  const char* name = sigabbrev_np(static_cast<int>(signal));
  return "signal " + std::to_string(signal) + (name ? std::string(", SIG") + name : "");
#endif
}

// What the way the program ended says, where it ended otherwise than by
// handing back its reply.
void RequireAnOrderlyEnd(const HelperEnd& end, const HelperLimits& limits) {
  switch (end.way) {
    case HelperEnd::Way::WallTime:
      throw HeifError("the decoder did not finish within " + SecondsText(limits.wallTime) + " s");
    case HelperEnd::Way::ProcessorTime:
      throw HeifError("the decoder used more than " + std::to_string(limits.processorSeconds) +
                      " s of processor time");
    case HelperEnd::Way::Crashed:
      throw HeifError("the decoder crashed (" + SignalName(end.code) + ")");
    case HelperEnd::Way::Exited:
      break;
  }
}

// A program still writing a reply the caller has already found damaged, and
// stopped reading, ends by SIGPIPE: the caller's doing, so the damage decides.
bool EndedByTheClosedReply(const HelperEnd& end, const std::optional<DamagedReply>& damage) {
#ifdef SIGPIPE
  return damage && end.way == HelperEnd::Way::Crashed && end.code == SIGPIPE;
#else
  (void)end;
  (void)damage;
  return false;
#endif
}

}  // namespace

std::filesystem::path HeifDecoderProgram() {
  const std::filesystem::path folder = ThisProgramFolder();
  const std::filesystem::path beside = folder / kHeifDecoderName;
  std::error_code error;
  if (std::filesystem::is_regular_file(beside, error)) {
    return beside;
  }
#ifdef MOSAIKU_HELPER_FROM_BINDIR
  const std::filesystem::path installed =
      (folder / MOSAIKU_HELPER_FROM_BINDIR / kHeifDecoderName).lexically_normal();
  if (std::filesystem::is_regular_file(installed, error)) {
    return installed;
  }
#endif
  return beside;  // its start fails, naming where it was looked for
}

HelperLimits HeifDecodeLimits(std::size_t memoryBudget, std::size_t fileBytes) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  const std::size_t room = kProgramRoom + 2 * std::min(fileBytes, kMost / 4);
  return {.memoryBytes = memoryBudget > kMost - room ? kMost : memoryBudget + room,
          .processorSeconds = kProcessorSeconds,
          .wallTime = kWallTime};
}

DecodedPicture DecodeHeifApart(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                               const TransparencyPolicy& transparency,
                               const std::filesystem::path& program, const HelperLimits& limits) {
  HelperProcess process(program, limits);
  const HeifRequest request{
      .memoryBudget = memoryBudget, .transparency = transparency, .file = bytes};
  const bool sent = process.Write(RequestBytes(request)) && process.Write(bytes);
  process.CloseInput();

  std::optional<DecodedPicture> decoded;
  std::exception_ptr refusal;
  std::optional<DamagedReply> damage;
  if (sent) {
    try {
      decoded =
          ReadReply([&process](std::span<std::uint8_t> into) { return process.ReadSome(into); },
                    {.memoryBudget = memoryBudget, .largestProfile = bytes.size()});
    } catch (const DamagedReply& damaged) {
      damage = damaged;
    } catch (...) {
      refusal = std::current_exception();
    }
  }
  process.CloseOutput();
  // Whatever the reply said, a program that crashed or ran out of time may
  // have said it half-way: its end decides first; then a reply that lies,
  // then one cut short by a program that gave up.
  const HelperEnd end = process.Wait();
  if (!EndedByTheClosedReply(end, damage)) {
    RequireAnOrderlyEnd(end, limits);
  }
  if (!sent) {
    throw HeifError("the decoder stopped before it read the file");
  }
  if (damage && !damage->cutShort) {
    throw HeifError("the decoder's reply is damaged (" + damage->what + ")");
  }
  if (end.code != 0) {
    throw HeifError("the decoder stopped with exit status " + std::to_string(end.code));
  }
  if (damage) {
    throw HeifError("the decoder's reply is damaged (" + damage->what + ")");
  }
  if (refusal) {
    std::rethrow_exception(refusal);
  }
  return std::move(*decoded);
}

DecodedPicture DecodeHeifApart(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                               const TransparencyPolicy& transparency) {
  return DecodeHeifApart(bytes, memoryBudget, transparency, HeifDecoderProgram(),
                         HeifDecodeLimits(memoryBudget, bytes.size()));
}

}  // namespace mosaiku
