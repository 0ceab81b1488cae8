// The window's light page of a large photo against the converter's, at cell
// size 1 and tolerance 2.3, on one core and on two. The window's making runs
// from the choice in the page preview to the facts of the made page (the photo
// is loaded before); the converter's page is written from the same file by the
// converter's own path, its decode included.
// The photo has MOSAIKU_BENCH_MEGAPIXELS megapixels (default 100; a run at
// 100 takes minutes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "FakePlatform.h"
#include "Main.h"
#include "PagePreview.h"
#include "SyntheticPhoto.h"
#include "WindowBenchMain.h"
#include "mosaiku/cli/Conversion.h"

namespace {

using mosaiku::ui::TMainFrm;
using mosaiku::ui::testing_support::FakePlatform;

constexpr double kTolerance = 2.3;

double Megapixels() {
  const char* asked = std::getenv("MOSAIKU_BENCH_MEGAPIXELS");
  const double megapixels = asked != nullptr ? std::atof(asked) : 0;
  return megapixels > 0 ? megapixels : 100;
}

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "mosaiku-light-page-bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// A 3:2 photo of the asked size.
const std::filesystem::path& PhotoFile() {
  static const std::filesystem::path path = [] {
    const int width = static_cast<int>(std::lround(std::sqrt(Megapixels() * 1e6 * 1.5)));
    const int height = static_cast<int>(std::lround(Megapixels() * 1e6 / width));
    const auto file = WorkFolder() / "photo.jpg";
    mosaiku::bench::WriteSyntheticPhoto(file, width, height);
    return file;
  }();
  return path;
}

// One run on one core and one on two: a run at 100 megapixels takes minutes.
// The times are wall-clock; the processor time of the whole process is beside them.
void OnOneCoreAndTwo(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)
      ->Arg(2)
      ->ArgName("cores")
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime()
      ->Iterations(1);
}

// Arg: the cores the bands are merged on (-j for a single photo).
void BM_ConverterLightPage(benchmark::State& state) {
  mosaiku::cli::ConvertRequest request;
  request.inputs = {PhotoFile()};
  request.output = WorkFolder() / "converter.html";
  request.light = true;
  request.tolerance = kTolerance;
  request.jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::ostringstream errors;
    if (mosaiku::cli::Convert(request, errors, false) != mosaiku::cli::kExitWritten) {
      state.SkipWithError(errors.str().c_str());
    }
  }
  std::filesystem::remove(request.output);
}
BENCHMARK(BM_ConverterLightPage)->Apply(OnOneCoreAndTwo);

// Arg: the cores the bands are merged on.
void BM_WindowLightPage(benchmark::State& state) {
  FakePlatform platform;
  platform.processorCores = static_cast<int>(state.range(0));
  TMainFrm window(platform);
  window.show();  // the donation prompt is answered No by the fake
  QApplication::processEvents();
  window.LoadChosenFile(QString::fromStdString(PhotoFile().string()));
  window.tbCellSize->setValue(1);
  window.OpenPagePreview();
  const mosaiku::ui::PagePreview* preview = window.OpenedPagePreview();
  for (auto _ : state) {
    window.ChooseLightPage(true, kTolerance);
    QEventLoop waiting;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (preview->Status->text().contains(QStringLiteral("for the light page"))) {
        waiting.quit();
      }
    });
    look.start(20);
    waiting.exec();
  }
}
BENCHMARK(BM_WindowLightPage)->Apply(OnOneCoreAndTwo);

}  // namespace

int main(int argc, char** argv) {
  return mosaiku::bench::RunWindowBenchmarks(
      argc, argv, [] { PhotoFile(); }, [] { std::filesystem::remove_all(WorkFolder()); });
}
