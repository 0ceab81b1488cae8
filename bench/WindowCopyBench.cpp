// The window's copy of a 12-megapixel photo's page, from Ctrl+C to the
// clipboard's offer: the mail page at cell size 1 (twelve million cells, its
// picture scaled down for the clipboard) and at cell size 5 with the light
// page's tolerance 2.3 (a page small enough for mail, its picture at 1:1).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "FakePlatform.h"
#include "Main.h"
#include "SyntheticPhoto.h"
#include "WindowBenchMain.h"

namespace {

using mosaiku::ui::TMainFrm;
using mosaiku::ui::testing_support::FakePlatform;

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "mosaiku-copy-bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

const std::filesystem::path& PhotoFile() {
  static const std::filesystem::path path = [] {
    const auto file = WorkFolder() / "photo-12mp.jpg";
    mosaiku::bench::WriteSyntheticPhoto(file, 4000, 3000);
    return file;
  }();
  return path;
}

void BM_WindowCopy(benchmark::State& state) {
  FakePlatform platform;
  platform.processorCores = 8;
  TMainFrm window(platform);
  window.show();  // the donation prompt is answered No by the fake
  QApplication::processEvents();
  window.LoadChosenFile(QString::fromStdString(PhotoFile().string()));
  const int cellSize = static_cast<int>(state.range(0));
  window.tbCellSize->setValue(cellSize);
  window.ChooseLightPage(cellSize > 1, 2.3);
  for (auto _ : state) {
    platform.clipboard.clear();
    window.CopyPage();
  }
  if (platform.clipboard.empty()) {
    state.SkipWithError("the window copied nothing");
    return;
  }
  state.SetLabel(window.StatusBar1->Panel(0)->text().toStdString());
  state.counters["html_bytes"] = static_cast<double>(platform.clipboard.back().html.size());
  state.counters["png_bytes"] = static_cast<double>(platform.clipboard.back().png.size());
}
BENCHMARK(BM_WindowCopy)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return mosaiku::bench::RunWindowBenchmarks(
      argc, argv, [] { PhotoFile(); }, [] { std::filesystem::remove_all(WorkFolder()); });
}
