#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>

namespace mosaiku::bench {

// The main of the window's benchmarks: Qt's offscreen platform unless another
// is asked for, one application, and `prepare` run once outside the timings.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                               const std::function<void()>& cleanUp) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  prepare();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  cleanUp();
  return 0;
}

}  // namespace mosaiku::bench
