// The page preview's redraw after a move of the cell-size track bar, for a
// 24-megapixel photo: from the move to the painted preview, the handler, the
// page facts and DrawPage of the part in view included. The preview has its
// first size (the viewport is printed as a counter), fitted or at 1:1.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "FakePlatform.h"
#include "Main.h"
#include "PagePreview.h"
#include "PaintCounter.h"
#include "SyntheticPhoto.h"
#include "WindowBenchMain.h"

namespace {

using mosaiku::ui::PageCanvas;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::testing_support::FakePlatform;
using mosaiku::ui::testing_support::PaintCounter;

const std::filesystem::path& PhotoFile() {
  static const std::filesystem::path path = [] {
    const auto folder = std::filesystem::temp_directory_path() / "mosaiku-preview-bench";
    std::filesystem::create_directories(folder);
    const auto file = folder / "photo-24mp.jpg";
    mosaiku::bench::WriteSyntheticPhoto(file, 6000, 4000);
    return file;
  }();
  return path;
}

// Args: the cell size moved to, and 1 for the 1:1 view (0: fitted).
void BM_PreviewRedrawAfterTrackBarMove(benchmark::State& state) {
  const int cellSize = static_cast<int>(state.range(0));
  FakePlatform platform;
  TMainFrm window(platform);
  window.show();  // the donation prompt is answered No by the fake
  QApplication::processEvents();
  window.LoadChosenFile(QString::fromStdString(PhotoFile().string()));
  window.OpenPagePreview();
  mosaiku::ui::PagePreview* preview = window.OpenedPagePreview();
  preview->ActualSize->setChecked(state.range(1) == 1);
  QApplication::processEvents();
  PaintCounter counter;
  preview->Canvas->viewport()->installEventFilter(&counter);

  for (auto _ : state) {
    state.PauseTiming();
    window.tbCellSize->setValue(cellSize + 1);  // the neighbour the bar comes from
    QApplication::processEvents();
    const int paintsBefore = counter.paints;
    state.ResumeTiming();
    window.tbCellSize->setValue(cellSize);
    QApplication::processEvents();
    state.PauseTiming();
    if (counter.paints == paintsBefore) {
      state.SkipWithError("the preview was not painted");
    }
    state.ResumeTiming();
  }
  const QSize viewport = preview->Canvas->viewport()->size();
  state.counters["viewport_w"] = viewport.width();
  state.counters["viewport_h"] = viewport.height();
}
BENCHMARK(BM_PreviewRedrawAfterTrackBarMove)
    ->ArgsProduct({{1, 4, 10}, {0, 1}})
    ->ArgNames({"cell", "one_to_one"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return mosaiku::bench::RunWindowBenchmarks(
      argc, argv, [] { PhotoFile(); },
      [] { std::filesystem::remove_all(PhotoFile().parent_path()); });
}
