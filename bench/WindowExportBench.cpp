// The window's export of a 24-megapixel photo at cell size 1, from the press
// of the button to the question that follows, against the converter writing
// the same page from the same file. The window has the picture decoded at
// load, so its export formats and writes; the converter decodes as it writes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <sstream>

#include "FakePlatform.h"
#include "Main.h"
#include "SyntheticPhoto.h"
#include "WindowBenchMain.h"
#include "mosaiku/cli/Conversion.h"

namespace {

using mosaiku::ui::TMainFrm;
using mosaiku::ui::testing_support::FakePlatform;

const std::filesystem::path& WorkFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "mosaiku-export-bench";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

const std::filesystem::path& PhotoFile() {
  static const std::filesystem::path path = [] {
    const auto file = WorkFolder() / "photo-24mp.jpg";
    mosaiku::bench::WriteSyntheticPhoto(file, 6000, 4000);
    return file;
  }();
  return path;
}

// Every run starts without the previous run's dirty pages to flush.
void SyncOutsideTheTiming(benchmark::State& state) {
  state.PauseTiming();
  sync();
  state.ResumeTiming();
}

void BM_ConverterPage(benchmark::State& state) {
  mosaiku::cli::ConvertRequest request;
  request.inputs = {PhotoFile()};
  request.output = WorkFolder() / "converter.html";
  for (auto _ : state) {
    SyncOutsideTheTiming(state);
    std::ostringstream errors;
    if (mosaiku::cli::Convert(request, errors, false) != mosaiku::cli::kExitWritten) {
      state.SkipWithError(errors.str().c_str());
    }
  }
  std::filesystem::remove(request.output);
}
BENCHMARK(BM_ConverterPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowExportPressToQuestion(benchmark::State& state) {
  FakePlatform platform;
  platform.executableFolder = QString::fromStdString(WorkFolder().string());
  TMainFrm window(platform);
  window.show();  // the donation prompt is answered No by the fake
  QApplication::processEvents();
  window.LoadChosenFile(QString::fromStdString(PhotoFile().string()));
  window.tbCellSize->setValue(1);
  for (auto _ : state) {
    SyncOutsideTheTiming(state);
    window.btConvertToHtmlClick();  // the fake answers the question No at once
  }
  if (!platform.messages.empty() || platform.questions.empty() ||
      platform.questions.back().caption != QStringLiteral("Brownser?")) {
    state.SkipWithError("the window did not export the page");
  }
  std::filesystem::remove(WorkFolder() / "Photo.html");
}
BENCHMARK(BM_WindowExportPressToQuestion)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return mosaiku::bench::RunWindowBenchmarks(
      argc, argv, [] { PhotoFile(); }, [] { std::filesystem::remove_all(WorkFolder()); });
}
