/*
 * Runs one test class per process, chosen by the first argument. Static initialisers in the test
 * sources fill the registry through AddUiTest before main starts; main then finds the class, sets
 * up the kind of application it asked for and returns its result as the exit status. A missing or
 * unknown name lists the registered classes and exits with 2.
 */
#include "UiTestProgram.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mosaiku::ui::testing_support {
namespace {

struct UiTest {
  TestApplication application;
  std::function<int(int argc, char** argv)> run;
};

// A function-local static is built on first use, so registration works in whatever order the test
// sources' static initialisers run.
std::map<std::string, UiTest>& UiTests() {
  static std::map<std::string, UiTest> tests;
  return tests;
}

const char* runningUiTest = "";

}  // namespace

const char* RunningUiTest() {
  return runningUiTest;
}

bool AddUiTest(const char* name, TestApplication application,
               std::function<int(int argc, char** argv)> run) {
  // A name already registered keeps its first entry; emplace ignores the second.
  UiTests().emplace(name, UiTest{application, std::move(run)});
  return true;
}

}  // namespace mosaiku::ui::testing_support

int main(int argc, char* argv[]) {
  using namespace mosaiku::ui::testing_support;
  const auto test = argc > 1 ? UiTests().find(argv[1]) : UiTests().end();
  if (test == UiTests().end()) {
    std::fprintf(stderr, "usage: %s TEST_CLASS [Qt Test options]\ntest classes:", argv[0]);
    for (const auto& [name, unused] : UiTests()) {
      std::fprintf(stderr, " %s", name.c_str());
    }
    std::fprintf(stderr, "\n");
    return 2;
  }
  runningUiTest = argv[1];
  // Qt Test reads the arguments after the class's name, as if it were the program.
  std::vector<char*> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  arguments.push_back(nullptr);
  // The class's name is dropped: `ui_tests A -v2` has argc 3 and gives a count of 2. The closing
  // null is not counted.
  int count = argc - 1;
  char** testArguments = arguments.data();
  // As QTEST_APPLESS_MAIN, QTEST_GUILESS_MAIN and QTEST_MAIN set up their class.
  std::unique_ptr<QCoreApplication> application;
  // Qt keeps a reference to count and removes the options it recognises, so count and arguments
  // must outlive the application, and run sees what is left.
  if (test->second.application == TestApplication::Widgets) {
    application = std::make_unique<QApplication>(count, testArguments);
    application->setAttribute(Qt::AA_Use96Dpi, true);
  } else if (test->second.application == TestApplication::Core) {
    application = std::make_unique<QCoreApplication>(count, testArguments);
  }
  return test->second.run(count, testArguments);
}
