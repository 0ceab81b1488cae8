// What decoding in a process of its own costs: a HEIC decoded in this
// process and by the HEIF decoder program, at 12 MP (a phone's photo) and at
// small sizes, beside the in-process decodes of a JPEG, a PNG and a WebP of
// the same sizes, to weigh what the process would cost those formats. The
// HEIC files are made here by heif-enc from the synthetic photo.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeifDecoder.h"
#include "HeifDecodingProcess.h"
#include "PictureFixtures.h"
#include "SyntheticPhoto.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kBudget = std::size_t{2} << 30;

struct Size {
  int width;
  int height;
};
// 12 MP as phones take them, a web photo, a thumbnail.
const Size kSizes[] = {{4032, 3024}, {640, 480}, {160, 120}};

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

const Bytes& Heic(int index) {
  static std::map<int, Bytes> made;
  Bytes& heic = made[index];
  if (heic.empty()) {
    const fs::path folder =
        fs::temp_directory_path() / ("mosaiku-bench-heic-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    mosaiku::bench::WriteSyntheticPhoto(folder / "in.jpg", kSizes[index].width,
                                        kSizes[index].height);
    const std::string command = std::string(MOSAIKU_HEIF_ENC) + " -q 80 -o '" +
                                (folder / "out.heic").string() + "' '" +
                                (folder / "in.jpg").string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    heic = ReadFile(folder / "out.heic");
    fs::remove_all(folder);
    if (status != 0 || heic.empty()) {
      throw std::runtime_error("heif-enc failed: " + command);
    }
  }
  return heic;
}

// Processor time of this process and of the programs it has waited for, in
// ms: on a busy machine a steadier measure of the work than the wall clock.
double ProcessorMilliseconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    total += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  return total;
}

// Reports the processor time per decode, helper's included, as "cpu_ms".
class ProcessorTime {
 public:
  explicit ProcessorTime(benchmark::State& state)
      : state_(state), start_(ProcessorMilliseconds()) {}
  ~ProcessorTime() {
    state_.counters["cpu_ms"] =
        benchmark::Counter(ProcessorMilliseconds() - start_, benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  double start_;
};

void SetPixelRate(benchmark::State& state, int index) {
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(kSizes[index].width) * kSizes[index].height / 1e6,
                         benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HeicInThisProcess(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Bytes& heic = Heic(index);
  const ProcessorTime processor(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::DecodeHeif(heic, kBudget));
  }
  SetPixelRate(state, index);
}

void BM_HeicInTheDecoderProgram(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Bytes& heic = Heic(index);
  const ProcessorTime processor(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::DecodeHeifApart(heic, kBudget, {}));
  }
  SetPixelRate(state, index);
}

void BM_Jpeg(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Bytes jpeg = mosaiku::bench::MakeSyntheticPhoto(kSizes[index].width, kSizes[index].height);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::DecodeJpeg(jpeg, 24, kBudget));
  }
  SetPixelRate(state, index);
}

void BM_Png(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Bytes png =
      mosaiku::testing_support::MakePng(
          {.name = "bench", .width = kSizes[index].width, .height = kSizes[index].height})
          .bytes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::DecodePicture(png, 24, {}, kBudget));
  }
  SetPixelRate(state, index);
}

void BM_Webp(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  const Bytes webp = mosaiku::testing_support::MakeWebP(
      {.name = "bench", .width = kSizes[index].width, .height = kSizes[index].height});
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::DecodePicture(webp, 24, {}, kBudget));
  }
  SetPixelRate(state, index);
}

// The fixed cost of a decode in the program: starting it, libheif's load
// and start, and a refusal of a file of 16 bytes.
void BM_DecoderProgramStartAndRefusal(benchmark::State& state) {
  const Bytes nothing(16, 0);
  const ProcessorTime processor(state);
  for (auto _ : state) {
    try {
      mosaiku::DecodeHeifApart(nothing, kBudget, {});
    } catch (const mosaiku::Error&) {
    }
  }
}
BENCHMARK(BM_DecoderProgramStartAndRefusal)->UseRealTime()->Unit(benchmark::kMillisecond);

// Arg: 0 = 4032 x 3024, 1 = 640 x 480, 2 = 160 x 120. Wall-clock time: the
// program's work is not this process's.
BENCHMARK(BM_HeicInThisProcess)
    ->ArgName("size")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeicInTheDecoderProgram)
    ->ArgName("size")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->ArgName("size")->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png)->ArgName("size")->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Webp)->ArgName("size")->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
