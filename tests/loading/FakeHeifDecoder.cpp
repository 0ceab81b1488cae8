// A stand-in for mosaiku-heif-decoder that misbehaves as its "file" asks:
// the file's text after its last zero byte names what it does (a real HEIF
// file's boxes may come first, for a program that tells the format first).
// It limits itself as the real one does before it reads anything.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "HeifHelperProtocol.h"
#include "OwnLimits.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

using namespace mosaiku;

// True only when the whole span was filled; an empty span succeeds without touching stdin.
bool ReadInput(std::span<std::uint8_t> into) {
  return into.empty() || std::fread(into.data(), 1, into.size(), stdin) == into.size();
}

void Write(std::span<const std::uint8_t> bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// A 3 x 2 picture with a mask, its pixels numbered.
DecodedPicture SmallPicture() {
  DecodedPicture decoded{Picture::CreateRgb(3, 2), {}};
  decoded.picture.AddTransparencyMask();
  for (int y = 0; y < 2; ++y) {
    // Nine bytes are three pixels of three channels. Row 0 holds 0 to 8 and row 1 holds 10 to 18,
    // so a swapped or shifted row shows in the values.
    for (int x = 0; x < 9; ++x) {
      decoded.picture.Row(y)[x] = static_cast<std::uint8_t>(10 * y + x);
    }
    // Marks the middle pixel of each row.
    decoded.picture.MaskRow(y)[1] = 1;
  }
  decoded.colour.iccProfile = {1, 2, 3};
  decoded.colour.nclx = NclxColour{12, 13, 0, false};
  return decoded;
}

// Writes the reply in its fixed order: head, pixel rows, mask rows. A rowsCut above 0 takes that
// many bytes off the last pixel row and leaves the mask out, so the reply ends before what its
// head declares. It must not exceed RowBytes(), or the unsigned difference wraps.
void WritePicture(const DecodedPicture& decoded, std::size_t rowsCut) {
  Write(PictureReplyHead(decoded));
  const Picture& picture = decoded.picture;
  for (int y = 0; y < picture.Height(); ++y) {
    Write({picture.Row(y), picture.RowBytes() - (y == picture.Height() - 1 ? rowsCut : 0)});
  }
  if (rowsCut == 0) {
    for (int y = 0; y < picture.Height(); ++y) {
      Write({picture.MaskRow(y), std::size_t(picture.Width())});
    }
  }
}

// The limits this process runs under, as the caller's tests read them.
std::string OwnLimitsText() {
#ifdef _WIN32
  BOOL inJob = FALSE;
  IsProcessInJob(GetCurrentProcess(), nullptr, &inJob);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // A null job handle asks about the job that the calling process runs in.
  if (!inJob || !QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                           sizeof limits, nullptr)) {
    return "HEIF error: in no job";
  }
  const DWORD flags = limits.BasicLimitInformation.LimitFlags;
  return "HEIF error: in a job, memory " + std::to_string(limits.ProcessMemoryLimit) + " time " +
         std::to_string(limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart) +
         " kill-on-close " + std::to_string((flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0) +
         " memory-limit " + std::to_string((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) +
         " time-limit " + std::to_string((flags & JOB_OBJECT_LIMIT_PROCESS_TIME) != 0);
#else
  // Gives "soft/hard", so a test sees whether the process could still raise its own limit.
  const auto limit = [](int resource) {
    rlimit value{};
    getrlimit(resource, &value);
    return std::to_string(value.rlim_cur) + "/" + std::to_string(value.rlim_max);
  };
  return "HEIF error: address space " + limit(RLIMIT_AS) + " processor " + limit(RLIMIT_CPU) +
         " core " + limit(RLIMIT_CORE);
#endif
}

[[noreturn]] void AllocateWithoutEnd() {
  std::size_t got = 0;
  std::vector<char*> blocks;
  try {
    for (;;) {
      constexpr std::size_t kBlock = std::size_t{16} << 20;
      char* block = new char[kBlock];
      // Touches every 4096th byte so that the memory is really used and not merely reserved.
      for (std::size_t i = 0; i < kBlock; i += 4096) {
        block[i] = 1;
      }
      blocks.push_back(block);
      // Added only after the block is filled and stored. Three blocks make 48 MB in the message,
      // as each is 16 MB and the shift by 20 turns bytes into MB.
      got += kBlock;
    }
  } catch (const std::bad_alloc&) {
    Write(RefusalReply("HEIF error: allocated " + std::to_string(got >> 20) + " MB"));
    std::fflush(stdout);
    // Ends like an ordinary refusal: a complete reply and exit code 0.
    std::exit(0);
  }
}

// A name that matches no branch writes nothing, and main then ends with code 0 and an empty reply.
void Behave(std::string_view behaviour) {
  if (behaviour == "picture") {
    WritePicture(SmallPicture(), 0);
  } else if (behaviour == "short") {
    WritePicture(SmallPicture(), 4);
  } else if (behaviour == "oversized") {
    WritePicture(SmallPicture(), 0);
    // Follows a complete reply, so the reader meets 5000 bytes more than the head announced.
    Write(std::vector<std::uint8_t>(5000, 7));
  } else if (behaviour == "big-profile") {
    DecodedPicture decoded = SmallPicture();
    // Replaces the 3-byte profile with one of 100 bytes; the picture itself stays the same.
    decoded.colour.iccProfile.assign(100, 1);
    WritePicture(decoded, 0);
  } else if (behaviour == "huge") {
    DecodedPicture decoded{Picture::CreateRgb(1, 1), {}};
    std::vector<std::uint8_t> head = PictureReplyHead(decoded);
    head[5] = head[6] = head[9] = head[10] = 0xff;  // 65535 x 65535
    // The head goes out alone: the size is claimed but no pixel follows.
    Write(head);
  } else if (behaviour == "limits") {
    Write(RefusalReply(OwnLimitsText()));
  } else if (behaviour == "too-large") {
    Write(TooLargeReply(70000, 50000));
  } else if (behaviour == "not-heif") {
    Write(RefusalReply("JPEG error #53"));
  } else if (behaviour == "crash") {
    std::fflush(stdout);
    // Volatile keeps the compiler from dropping the write that is meant to crash.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (behaviour == "abort") {
    std::abort();
  } else if (behaviour == "hang") {
    // Sleeping uses next to no processor time, so a limit on that doesn't end it; "spin" is the
    // counterpart that uses it up.
    std::this_thread::sleep_for(std::chrono::hours(1));
  } else if (behaviour == "spin") {
    // Read anew at each turn, so the compiler can't assume that the loop ends and remove it.
    volatile bool forever = true;
    while (forever) {
    }
  } else if (behaviour == "allocate") {
    AllocateWithoutEnd();
  } else if (behaviour == "exit") {
    std::exit(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The limits come from the command line and must hold before the first byte of input is read;
  // arguments that can't be applied end the program with code 2.
  if (!LimitThisProcess(std::vector<std::string_view>(argv + 1, argv + argc))) {
    return 2;
  }
  PrepareStandardStreams();
  // "noread" is told by the head alone, to leave the rest of the file unread.
  std::vector<std::uint8_t> head(25);
  if (!ReadInput(head)) {
    return 2;
  }
  std::size_t length = 0;
  for (int i = 7; i >= 0; --i) {
    // Bytes 17 to 24 hold the length, lowest byte first, so the loop runs from the last one down.
    // For example, 0x2c, 0x01 and six zeros give 1 * 256 + 44 = 300.
    length = length << 8 | head[17 + i];
  }
  // At most 16 bytes at first, enough to recognise "noread" while a longer file's remainder stays
  // in the pipe.
  std::vector<std::uint8_t> file(std::min<std::size_t>(length, 16));
  ReadInput(file);
  if (std::string_view(reinterpret_cast<const char*>(file.data()), file.size())
          .starts_with("noread")) {
    return 0;
  }
  if (length > file.size()) {
    const std::size_t start = file.size();
    file.resize(length);
    // Reads on behind what is already there: of a length of 40, 16 bytes are in place and 24 go in
    // from offset 16.
    ReadInput(std::span(file).subspan(start));
  }
  const std::string text(file.begin(), file.end());
  const std::size_t zero = text.rfind('\0');
  // Without a zero byte the whole text is the name. The temporary string lives until Behave
  // returns, so the view of it stays valid.
  Behave(zero == std::string::npos ? text : text.substr(zero + 1));
  // Output is buffered, so a failed write may only show at this flush; the exit code then reports
  // it.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
