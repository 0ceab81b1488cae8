#include <gtest/gtest.h>

#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/win32/WindowsPlatform.h"

namespace mosaiku::win32 {
namespace {

// A copy run from its build folder (no uninstaller beside it) writes its page
// beside itself, as the unpacked zip does.
TEST(WindowsPlatformTest, ACopyThatIsNotInstalledWritesBesideItself) {
  WindowsPlatform platform;
  EXPECT_EQ(platform.PageFolder(), ExecutableFolder());
}

}  // namespace
}  // namespace mosaiku::win32
