// The window's load, from the confirmed open dialog to the picture painted in
// its box, against the plain read-and-decode of the same 24-megapixel file.
// The window's extra work is the stretched copy and one paint of the box.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "FakePlatform.h"
#include "Main.h"
#include "SyntheticPhoto.h"
#include "WindowBenchMain.h"
#include "mosaiku/loading/JpegLoader.h"

namespace {

using mosaiku::ui::TMainFrm;
using mosaiku::ui::testing_support::FakePlatform;

const std::filesystem::path& PhotoFile() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "mosaiku-bench-24mp.jpg";
    mosaiku::bench::WriteSyntheticPhoto(file, 6000, 4000);
    return file;
  }();
  return path;
}

void BM_ReadAndDecode(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mosaiku::LoadJpegFile(PhotoFile(), 24));
  }
}
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowLoadAndPaint(benchmark::State& state) {
  FakePlatform platform;
  TMainFrm window(platform);
  window.show();  // the donation prompt is answered No by the fake
  QApplication::processEvents();
  const QString path = QString::fromStdString(PhotoFile().string());
  for (auto _ : state) {
    platform.fileChoices.push_back(path);
    window.btLoadClick();
    window.Image1->repaint();
  }
  if (!window.Loaded || !platform.messages.empty()) {
    state.SkipWithError("the window did not load the photo");
  }
}
BENCHMARK(BM_WindowLoadAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return mosaiku::bench::RunWindowBenchmarks(
      argc, argv, [] { PhotoFile(); }, [] { std::filesystem::remove(PhotoFile()); });
}
