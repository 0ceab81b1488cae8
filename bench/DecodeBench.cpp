// Speed of the decode: megapixels per second for a photo-sized JPEG made in
// memory, in the colour and the palette (8-bit display) paths.
#include <benchmark/benchmark.h>

#include <vector>

#include "SyntheticPhoto.h"
#include "mosaiku/loading/JpegLoader.h"

namespace {

void BM_Decode(benchmark::State& state) {
  const int displayDepth = static_cast<int>(state.range(0));
  static const std::vector<std::uint8_t> jpeg = mosaiku::bench::MakeSyntheticPhoto(4000, 3000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::DecodeJpeg(jpeg, displayDepth));
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(12.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Decode)->ArgName("displayDepth")->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
