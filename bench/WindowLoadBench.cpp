// The window's load, from the confirmed open dialog to the picture painted in
// its box, against the plain read-and-decode of the same 24-megapixel baseline
// file and against libjpeg-turbo's own tool on it (`djpeg -dct float`, the
// picture written to /dev/null). The window decodes off its event loop, a tall
// photo in two parts on two cores; its extra work is the stretched copy and
// one paint of the box. The window should take at most 0.8 of djpeg's time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <filesystem>
#include <string>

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

// One run of djpeg as a person would type it, start-up and all.
void BM_Djpeg(benchmark::State& state) {
  const std::string file = PhotoFile().string();
  char* const argv[] = {const_cast<char*>(MOSAIKU_DJPEG),
                        const_cast<char*>("-dct"),
                        const_cast<char*>("float"),
                        const_cast<char*>("-outfile"),
                        const_cast<char*>("/dev/null"),
                        const_cast<char*>(file.c_str()),
                        nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, MOSAIKU_DJPEG, nullptr, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("djpeg did not run");
      return;
    }
  }
}
BENCHMARK(BM_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  if (!window.Model().Loaded() || !platform.messages.empty()) {
    state.SkipWithError("the window did not load the photo");
  }
}
BENCHMARK(BM_WindowLoadAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return mosaiku::bench::RunWindowBenchmarks(
      argc, argv, [] { PhotoFile(); }, [] { std::filesystem::remove(PhotoFile()); });
}
