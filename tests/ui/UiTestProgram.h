#pragma once

#include <QTest>
#include <functional>

// The window's tests are one program, ui_tests, run once per test class:
// `ui_tests PagePreviewTest [Qt Test options]`. One program instead of one per
// class saves a moc pass, a compile and a link for each class.
namespace mosaiku::ui::testing_support {

// The application a test class runs in, as Qt Test's QTEST_APPLESS_MAIN,
// QTEST_GUILESS_MAIN and QTEST_MAIN give it.
enum class TestApplication { None, Core, Widgets };

// Adds a test class to the program; `run` makes it and hands it to
// QTest::qExec with the arguments.
bool AddUiTest(const char* name, TestApplication application,
               std::function<int(int argc, char** argv)> run);

// The name of the test class the program runs, for a test that runs the
// program again (as another user, say).
const char* RunningUiTest();

}  // namespace mosaiku::ui::testing_support

#define MOSAIKU_UI_TEST(TestClass, Application)                                  \
  static const bool kAdded##TestClass = mosaiku::ui::testing_support::AddUiTest( \
      #TestClass, mosaiku::ui::testing_support::TestApplication::Application,    \
      [](int argc, char** argv) {                                                \
        TestClass test;                                                          \
        return QTest::qExec(&test, argc, argv);                                  \
      });
