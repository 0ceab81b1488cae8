// Speed of the light page's writer beside the page of today's, on a 12 MP
// photo-like picture: the light page costs its merging (CIEDE2000 above
// tolerance 0) on top of the formatting.
#include <benchmark/benchmark.h>

#include "SyntheticPhoto.h"
#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/loading/PictureLoader.h"

namespace {

using namespace mosaiku;

class NullSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

const Picture& Photo() {
  static const Picture photo = DecodePicture(bench::MakeSyntheticPhoto(4000, 3000), 24);
  return photo;
}

// Arguments: cell size, tolerance in tenths (-1: the page of today).
void BM_WritePage(benchmark::State& state) {
  const int cellSize = static_cast<int>(state.range(0));
  const double tolerance = static_cast<double>(state.range(1)) / 10;
  const Picture& photo = Photo();
  NullSink sink;
  std::uint64_t cells = 0;
  for (auto _ : state) {
    if (tolerance < 0) {
      WriteHtmlTable(photo, {.CellSize = cellSize}, sink);
      cells = std::uint64_t{static_cast<unsigned>(CellCount(photo.Width(), cellSize))} *
              static_cast<unsigned>(CellCount(photo.Height(), cellSize));
    } else {
      cells = WriteLightPage(photo, {.table = {.CellSize = cellSize}, .Tolerance = tolerance}, sink)
                  .cells;
    }
  }
  state.counters["td"] = static_cast<double>(cells);
}
BENCHMARK(BM_WritePage)
    ->ArgsProduct({{1, 4}, {-1, 0, 23}})
    ->ArgNames({"cell", "tolerance_x10"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
