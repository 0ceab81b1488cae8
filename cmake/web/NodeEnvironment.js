// A program run under node sees the environment it was started with, where
// Emscripten gives every program a few fixed variables instead: GTEST_* and
// TMPDIR reach the tests, as they do on Linux.
Module['preRun'] = (Module['preRun'] || []).concat([function() {
  if (typeof process === 'object' && process.env && typeof ENV === 'object') {
    Object.assign(ENV, process.env);
  }
}]);
