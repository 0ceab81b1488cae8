// Speed of the page drawing the preview window repaints and the converter's
// PNG is made of: a 24 MP photo's page drawn into a window-sized view, the
// whole page fitted into it and a 1:1 view from the page's middle, at the cell
// sizes where the page is largest and where it is small.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "mosaiku/core/PageDrawing.h"

namespace {

using namespace mosaiku;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 700;

// Gradients with a little noise, so that neighbouring cells differ as in a photo.
const Picture& Photo() {
  static const Picture picture = [] {
    Picture made = Picture::CreateRgb(kPhotoWidth, kPhotoHeight);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kPhotoHeight; ++y) {
      std::uint8_t* row = made.Row(y);
      for (int x = 0; x < kPhotoWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        const int jitter = static_cast<int>((noise >> 16) & 15);
        row[3 * x] = static_cast<std::uint8_t>(x / 24 + jitter);
        row[3 * x + 1] = static_cast<std::uint8_t>(y / 16 + jitter);
        row[3 * x + 2] = static_cast<std::uint8_t>((x + y) / 40 + jitter);
      }
    }
    return made;
  }();
  return picture;
}

enum class ViewKind { Fit, OneToOne };

void DrawView(benchmark::State& state, ViewKind kind) {
  const TableSettings settings{.CellSize = static_cast<int>(state.range(0)),
                               .Spacing = static_cast<int>(state.range(1)),
                               .Padding = static_cast<int>(state.range(1))};
  const SampledCells cells(Photo(), settings.CellSize);
  const PageGeometry geometry = GeometryOf(cells.Columns(), cells.Rows(), settings);
  PageView view = FitView(geometry, kViewWidth, kViewHeight);
  if (kind == ViewKind::OneToOne) {
    view = {.scale = 1.0,
            .left = geometry.pageWidth / 2,
            .top = geometry.pageHeight / 2,
            .width = kViewWidth,
            .height = kViewHeight};
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kViewWidth) * kViewHeight);
  for (auto _ : state) {
    DrawPage(cells, geometry, view, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["page_w"] = static_cast<double>(geometry.pageWidth);
  state.counters["page_h"] = static_cast<double>(geometry.pageHeight);
}

void BM_DrawFitView(benchmark::State& state) {
  DrawView(state, ViewKind::Fit);
}
void BM_DrawOneToOneView(benchmark::State& state) {
  DrawView(state, ViewKind::OneToOne);
}

// Cell size, spacing = padding.
BENCHMARK(BM_DrawFitView)
    ->ArgsProduct({{1, 4, 10}, {0, 2}})
    ->ArgNames({"cell", "spacing_padding"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOneToOneView)
    ->ArgsProduct({{1, 4, 10}, {0, 2}})
    ->ArgNames({"cell", "spacing_padding"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
