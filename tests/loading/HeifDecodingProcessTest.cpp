// The caller's side of the HEIF decoder program: against a stand-in that
// crashes, hangs, spins, allocates without end or lies in its reply, every
// way ends in the one Error the user is shown, within the limits, and the
// program is reaped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "HeifDecodingProcess.h"
#include "ThisProgram.h"
#include "mosaiku/core/Error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace mosaiku {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

std::filesystem::path FakeDecoder() {
#ifdef _WIN32
  return ThisProgramFolder() / "fake-heif-decoder.exe";
#else
  return ThisProgramFolder() / "fake-heif-decoder";
#endif
}

std::vector<std::uint8_t> FileAsking(std::string_view behaviour) {
  return std::vector<std::uint8_t>(behaviour.begin(), behaviour.end());
}

HelperLimits SmallLimits() {
  return {.memoryBytes = 256 * kMegabyte, .processorSeconds = 1, .wallTime = 20s};
}

// The message of the Error the decode of `file` ends in ("" for none).
std::string ErrorOf(const std::vector<std::uint8_t>& file, const HelperLimits& limits,
                    const std::filesystem::path& program = FakeDecoder()) {
  try {
    DecodeHeifApart(file, 64 * kMegabyte, {}, program, limits);
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

bool RunsUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

// No child process is left behind, not even one waiting to be reaped.
void ExpectNoChildLeft() {
#ifndef _WIN32
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
#endif
}

struct Misbehaviour {
  std::string name;
  std::string expected;
  std::chrono::milliseconds wallTime = 20s;
};

void PrintTo(const Misbehaviour& row, std::ostream* out) {
  *out << row.name;
}

class MisbehavingDecoder : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(MisbehavingDecoder, EndsInOneClearError) {
  if (GetParam().name == "spin" && RunsUnderWine()) {
    GTEST_SKIP() << "wine keeps no job's processor time and tells another process's as "
                    "a few ticks: the wall-clock limit ends it there";
  }
  HelperLimits limits = SmallLimits();
  limits.wallTime = GetParam().wallTime;
  const auto start = std::chrono::steady_clock::now();
  const std::string error = ErrorOf(FileAsking(GetParam().name), limits);
#ifdef MOSAIKU_SANITIZE
  // The sanitizer's handler reports a crash and ends it its own way: an
  // abort, or its exit status.
  const std::string crashed = "HEIF error: the decoder crashed (signal ";
  if (GetParam().expected.starts_with(crashed)) {
    EXPECT_TRUE(error.starts_with(crashed) ||
                error == "HEIF error: the decoder stopped with exit status 1")
        << error;
  } else {
    EXPECT_EQ(error, GetParam().expected);
  }
#else
  EXPECT_EQ(error, GetParam().expected);
#endif
  EXPECT_LT(std::chrono::steady_clock::now() - start, limits.wallTime + 5s);
  ExpectNoChildLeft();
}

// Each way a decoder program can misbehave, and the error it ends in.
std::vector<Misbehaviour> Misbehaviours() {
  std::vector<Misbehaviour> rows{
      Misbehaviour{"hang", "HEIF error: the decoder did not finish within 0.5 s", 500ms},
      Misbehaviour{"spin", "HEIF error: the decoder used more than 1 s of processor time"},
      Misbehaviour{"exit", "HEIF error: the decoder stopped with exit status 3"},
      Misbehaviour{"short",
                   "HEIF error: the decoder's reply is damaged (cut short in the picture's rows)"},
      Misbehaviour{"oversized",
                   "HEIF error: the decoder's reply is damaged (longer than the "
                   "picture it describes)"},
      Misbehaviour{"big-profile",
                   "HEIF error: the decoder's reply is damaged (a profile of "
                   "100 bytes from a file of 11)"},
      Misbehaviour{"not-heif",
                   "HEIF error: the decoder's reply is damaged (a refusal that is no HEIF "
                   "error)"},
      Misbehaviour{"nonsense",
                   "HEIF error: the decoder's reply is damaged (cut short in the "
                   "reply's head)"}};
#ifdef _WIN32
  rows.push_back({"crash", "HEIF error: the decoder crashed (exception 0xC0000005)"});
#else
  rows.push_back({"crash", "HEIF error: the decoder crashed (signal 11, SIGSEGV)"});
  rows.push_back({"abort", "HEIF error: the decoder crashed (signal 6, SIGABRT)"});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Fake, MisbehavingDecoder, ::testing::ValuesIn(Misbehaviours()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// A size beyond the budget is refused before the caller allocates anything,
// as the memory error a batch retries alone.
TEST(LyingDecoder, SizeBeyondTheBudgetIsTheMemoryError) {
  for (const auto& [behaviour, expected] :
       {std::pair{"huge", "Not enough memory for a picture of 65535 x 65535 pixels"},
        std::pair{"too-large", "Not enough memory for a picture of 70000 x 50000 pixels"}}) {
    EXPECT_THROW(
        try {
          DecodeHeifApart(FileAsking(behaviour), 64 * kMegabyte, {}, FakeDecoder(), SmallLimits());
        } catch (const PictureTooLarge& error) {
          EXPECT_STREQ(error.what(), expected);
          throw;
        },
        PictureTooLarge);
  }
}

TEST(DecoderReply, IsThePictureItsMaskAndItsColour) {
  const DecodedPicture decoded =
      DecodeHeifApart(FileAsking("picture"), 64 * kMegabyte, {}, FakeDecoder(), SmallLimits());
  ASSERT_EQ(decoded.picture.Width(), 3);
  ASSERT_EQ(decoded.picture.Height(), 2);
  EXPECT_EQ(decoded.picture.Row(1)[8], 18);
  EXPECT_TRUE(decoded.picture.IsTransparent(1, 0));
  EXPECT_FALSE(decoded.picture.IsTransparent(2, 1));
  // The profile fits in the 7 bytes of the "file": it came from it.
  EXPECT_EQ(decoded.colour.iccProfile, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(decoded.colour.nclx);
  EXPECT_EQ(decoded.colour.nclx->colourPrimaries, 12);
  EXPECT_FALSE(decoded.colour.nclx->fullRange);
}

TEST(DecoderProgram, ThatStopsReadingLeavesTheCallerStanding) {
  std::vector<std::uint8_t> file = FileAsking("noread");
  file.resize(32 * kMegabyte, 'x');
  EXPECT_EQ(ErrorOf(file, SmallLimits()),
            "HEIF error: the decoder stopped before it read the file");
  ExpectNoChildLeft();
}

TEST(DecoderProgram, ThatIsMissingIsNamed) {
  const std::filesystem::path missing = ThisProgramFolder() / "no-such-decoder";
  EXPECT_TRUE(ErrorOf(FileAsking("picture"), SmallLimits(), missing)
                  .starts_with("HEIF error: cannot start the decoder " + missing.string() + " ("))
      << ErrorOf(FileAsking("picture"), SmallLimits(), missing);
}

// The decoder runs under the caller's limits before it reads the file.
TEST(DecoderProgram, RunsUnderTheLimitsItIsGiven) {
  const HelperLimits limits = SmallLimits();
#ifdef _WIN32
  const std::string reported = ErrorOf(FileAsking("limits"), limits);
  if (RunsUnderWine()) {
    // Wine tells a process in a job nothing of the job's limits.
    EXPECT_TRUE(reported.starts_with("HEIF error: in a job, ")) << reported;
    return;
  }
  EXPECT_EQ(reported, "HEIF error: in a job, memory " + std::to_string(limits.memoryBytes) +
                          " time 10000000 kill-on-close 1 memory-limit 1 time-limit 1");
#else
  const std::string memory = std::to_string(limits.memoryBytes);
#ifdef MOSAIKU_SANITIZE
  const std::string addressSpace = "18446744073709551615/18446744073709551615";
#else
  const std::string addressSpace = memory + "/" + memory;
#endif
  EXPECT_EQ(ErrorOf(FileAsking("limits"), limits),
            "HEIF error: address space " + addressSpace + " processor 1/2 core 0/0");
#endif
}

TEST(DecoderProgram, ThatAllocatesWithoutEndIsHeldToItsLimit) {
#ifdef MOSAIKU_SANITIZE
  GTEST_SKIP() << "a sanitizer build runs without an address-space limit";
#endif
  if (RunsUnderWine()) {
    GTEST_SKIP() << "wine keeps no job's memory limit";
  }
  const std::string error = ErrorOf(FileAsking("allocate"), SmallLimits());
  ASSERT_TRUE(error.starts_with("HEIF error: allocated ")) << error;
  EXPECT_LE(std::stoul(error.substr(22)), 256u);
}

}  // namespace
}  // namespace mosaiku
