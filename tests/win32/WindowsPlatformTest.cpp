// The desktop's own platform, where a test can use it without waiting on a person.
// clang-format off
#include "mosaiku/win32/WindowsPlatform.h"
#include <dlgs.h>
#include <objbase.h>
// clang-format on
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "TestFiles.h"
#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/rules/FileFilters.h"
#include "mosaiku/win32/SystemMessage.h"

namespace mosaiku::win32 {
namespace {

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class PlatformFolder : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("mosaiku-platform-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
};

// A copy run from its build folder (no uninstaller beside it) writes its page
// beside itself, as the unpacked zip does.
TEST(WindowsPlatformTest, ACopyThatIsNotInstalledWritesBesideItself) {
  WindowsPlatform platform;
  EXPECT_EQ(platform.PageFolder(), ExecutableFolder());
}

// The system's texts name their subject with an insert ("%1 is not a valid
// application"): the launch's reason names the file there.
using LaunchTest = PlatformFolder;
TEST_F(LaunchTest, AFailedLaunchNamesTheFileWhereTheSystemsTextHasAPlace) {
  const fs::path notAProgram = folder_ / fs::path(u8"照片 50% notes.exe");
  testing_support::WriteFile(notAProgram, std::string_view("these are notes\r\n"));
  WindowsPlatform platform;
  const std::optional<std::string> reason = platform.OpenInShell(PathText(notAProgram));
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(reason->find("%1"), std::string::npos) << *reason;
  EXPECT_NE(reason->find(PathText(notAProgram)), std::string::npos) << *reason;
}

TEST(SystemMessageTest, InsertsTakeTheSubjectAndEscapesTheirCharacters) {
  const struct {
    const wchar_t* text;
    const wchar_t* filled;
  } rows[] = {
      {L"%1 is not a valid Win32 application.", L"C:\\a b.exe is not a valid Win32 application."},
      {L"Bad EXE format for %1.", L"Bad EXE format for C:\\a b.exe."},
      {L"From %1!s! to %2.", L"From C:\\a b.exe to C:\\a b.exe."},
      {L"%12 and %3!d!", L"C:\\a b.exe and C:\\a b.exe"},
      {L"50%% done%n", L"50% done\r\n"},
      {L"Stops here%0 not this", L"Stops here"},
      {L"Tab%tand%bspace%r%.%!", L"Tab\tand space\r.!"},
      {L"A lone % sign, 100%", L"A lone % sign, 100%"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FilledMessage(row.text, L"C:\\a b.exe"), row.filled);
  }
}

TEST(SystemMessageTest, TheSystemsTextNamesItsSubject) {
  const std::string text = SystemMessage(ERROR_BAD_EXE_FORMAT, "C:\\照片\\Photo.html");
  EXPECT_EQ(text.find('%'), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\照片\\Photo.html"), std::string::npos) << text;
  EXPECT_EQ(SystemMessage(ERROR_BAD_EXE_FORMAT).find('%'), std::string::npos);
  EXPECT_EQ(SystemMessage(0x2FFFFFFF), "error 805306367");
}

// The common open dialog on screen, driven from a second thread as a user
// would: the name typed, Open pressed. Where the dialog refuses the name (a
// box of its own says so), the box and the dialog are closed again, so the
// test ends either way.
class OpenDialogTest : public PlatformFolder {
 protected:
  void SetUp() override {
    PlatformFolder::SetUp();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void TearDown() override {
    CoUninitialize();
    PlatformFolder::TearDown();
  }

  struct Outcome {
    std::optional<fs::path> chosen;
    bool refusedByTheDialog = false;
  };

  Outcome TypeNameAndOpen(const fs::path& typed) {
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    bool refused = false;
    std::thread user([&] {
      HWND dialog = nullptr;
      for (int wait = 0; wait < 400 && dialog == nullptr; ++wait) {
        dialog = DialogOfThread(thread, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (dialog == nullptr) {
        return;
      }
      SendDlgItemMessageW(dialog, cmb13, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(typed.wstring().c_str()));
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      for (int wait = 0; wait < 400 && !returned; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (const HWND box = DialogOfThread(thread, dialog)) {
          refused = true;
          PostMessageW(box, WM_COMMAND, IDOK, 0);
          PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
      }
      if (!returned) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      }
    });
    WindowsPlatform platform;
    Outcome outcome;
    outcome.chosen = platform.ChooseFileToOpen(nullptr, rules::PictureFileFilters(), {});
    returned = true;
    user.join();
    outcome.refusedByTheDialog = refused;
    return outcome;
  }

  // A visible dialog of `thread` that is not `other`: the open dialog, or the
  // box it shows over itself.
  static HWND DialogOfThread(DWORD thread, HWND other) {
    struct Search {
      HWND other;
      HWND found;
    } search{other, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND candidate, LPARAM data) -> BOOL {
          auto* search = reinterpret_cast<Search*>(data);
          wchar_t name[16] = L"";
          GetClassNameW(candidate, name, 16);
          if (candidate != search->other && IsWindowVisible(candidate) &&
              std::wstring_view(name) == L"#32770") {
            search->found = candidate;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
};

// A typed name that does not exist reaches the load, whose error box says so;
// the program's current folder stays where it was.
TEST_F(OpenDialogTest, ATypedNameThatDoesNotExistIsTaken) {
  const fs::path currentFolder = fs::current_path();
  for (const fs::path& typed :
       {folder_ / fs::path(u8"不在 here.jpg"), folder_ / "no such folder" / "photo.jpg"}) {
    SCOPED_TRACE(PathText(typed));
    const Outcome outcome = TypeNameAndOpen(typed);
    EXPECT_FALSE(outcome.refusedByTheDialog);
    ASSERT_TRUE(outcome.chosen.has_value());
    EXPECT_EQ(*outcome.chosen, typed);
    EXPECT_EQ(fs::current_path(), currentFolder);
  }
}

}  // namespace
}  // namespace mosaiku::win32
