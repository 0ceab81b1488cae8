// Speed of the page writer: cells and bytes per second into a sink that drops
// everything (pure formatting) and into a real file (formatting plus the kernel).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/HtmlTable.h"

namespace {

using namespace mosaiku;

// Counts the bytes it is handed; DoNotOptimize makes the pointer count as used, so the compiler
// cannot drop the formatting as dead work.
class NullSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    benchmark::DoNotOptimize(bytes.data());
    bytesSeen += static_cast<std::int64_t>(bytes.size());
  }
  std::int64_t bytesSeen = 0;
};

// Red follows x, green follows y and blue mixes both, each wrapping at 256, so side-by-side cells
// differ at cell size 1.
Picture GradientPicture(int width, int height) {
  Picture picture = Picture::CreateRgb(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x);
      row[3 * x + 1] = static_cast<std::uint8_t>(y);
      row[3 * x + 2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  return picture;
}

// Call it after the timed loop: state.iterations() must be final, and the page written here must
// stay out of the timing.
void ReportRates(benchmark::State& state, const Picture& picture, int cellSize) {
  const std::int64_t cells =
      std::int64_t{CellCount(picture.Width(), cellSize)} * CellCount(picture.Height(), cellSize);
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate);
  // A fresh sink sees exactly one page, so its byte count times the iterations gives the total,
  // for the file benchmark too, which has no counting sink.
  NullSink counter;
  WriteHtmlTable(picture, {.CellSize = cellSize}, counter);
  state.SetBytesProcessed(state.iterations() * counter.bytesSeen);
}

void BM_WriteToNullSink(benchmark::State& state) {
  const int cellSize = static_cast<int>(state.range(0));
  const Picture picture = GradientPicture(2000, 1500);
  NullSink sink;
  for (auto _ : state) {
    WriteHtmlTable(picture, {.CellSize = cellSize}, sink);
  }
  ReportRates(state, picture, cellSize);
}
BENCHMARK(BM_WriteToNullSink)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_SaveToFile(benchmark::State& state) {
  const int cellSize = static_cast<int>(state.range(0));
  const Picture picture = GradientPicture(2000, 1500);
  // The process id keeps benchmark processes running at once from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("mosaiku-bench-" + std::to_string(::getpid()) + ".html");
  for (auto _ : state) {
    SaveHtmlTable(picture, {.CellSize = cellSize}, path);
  }
  // Removed only after the loop, so iterations after the first find the previous page already at
  // this path.
  std::filesystem::remove(path);
  ReportRates(state, picture, cellSize);
}
BENCHMARK(BM_SaveToFile)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
