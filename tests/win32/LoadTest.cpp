// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"
// clang-format off
#include <shlobj.h>
// clang-format on

#include <cstring>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32::testing {
namespace {

using LoadTest = WindowTest;

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST_F(LoadTest, TheChosenPhotoShowsAndItsPathBecomesTheCaption) {
  Open();
  const std::filesystem::path photo = WritePhoto("photo.jpg", 41, 39);
  LoadThroughDialog(photo);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(window->CurrentPicture().Width(), 41);
  EXPECT_EQ(Caption(), PathText(photo));
  ASSERT_EQ(platform.dialogFilters.size(), 6u);
  EXPECT_EQ(platform.dialogFilters.front().Text, "jpeg( *.jpg)");

  // The dialog starts at the last chosen file.
  platform.fileToChoose.reset();
  ClickButton(kLoadButton);
  EXPECT_EQ(platform.dialogStartNames, (std::vector<std::filesystem::path>{{}, photo}));
}

TEST_F(LoadTest, ANameInSeveralScriptsLoads) {
  Open();
  const std::filesystem::path photo = WritePhoto("照片 ü.jpg", 20, 30);
  LoadThroughDialog(photo);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(Caption(), PathText(photo));
  EXPECT_NE(Caption().find("照片 ü.jpg"), std::string::npos);
}

TEST_F(LoadTest, AFailedLoadLeavesEverythingAndShowsTheErrorBox) {
  Open();
  const std::filesystem::path good = WritePhoto("good.jpg", 33, 17);
  LoadThroughDialog(good);
  const std::filesystem::path text = folder / "notes.jpg";
  testing_support::WriteFile(text, std::string_view("these are notes, not a photo\n"));
  LoadThroughDialog(text);
  ASSERT_EQ(platform.messages.size(), 1u);
  const FakePlatform::Message& box = platform.messages.front();
  EXPECT_EQ(box.caption, "Mosaiku V1.0");
  EXPECT_EQ(box.icon, MessageIcon::Error);
  EXPECT_EQ(box.text.rfind("JPEG error #", 0), 0u) << box.text;
  EXPECT_EQ(box.text.back(), '.');
  EXPECT_EQ(Caption(), PathText(good));
  EXPECT_EQ(window->CurrentPicture().Width(), 33);
  EXPECT_TRUE(IsWindowEnabled(Control(kLoadButton)));
}

// A file of a few hundred bytes that declares the largest picture JPEG allows.
TEST_F(LoadTest, APictureBeyondMemoryIsRefusedAndTheOldOneStays) {
  constexpr std::size_t kSide = 65500;
  // With a little room, in case free memory grows before the load: where the
  // picture fits, the window would really decode 12 GB.
  if (kSide * kSide * 3 <= DecodeMemoryBudget() / 100 * 102) {
    GTEST_SKIP() << "this machine has the memory for a picture of 65500 x 65500 pixels";
  }
  Open();
  const std::filesystem::path good = WritePhoto("good.jpg", 33, 17);
  LoadThroughDialog(good);
  const std::filesystem::path huge = folder / "huge.jpg";
  testing_support::WriteFile(huge, testing_support::WithDeclaredSize(
                                       testing_support::MakeJpeg({.name = "huge"}), kSide, kSide));
  LoadThroughDialog(huge);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages.front().text,
            "Not enough memory for a picture of 65500 x 65500 pixels.");
  EXPECT_EQ(Caption(), PathText(good));
  EXPECT_EQ(window->CurrentPicture().Width(), 33);
}

TEST_F(LoadTest, TheFirstFailedLoadKeepsTheStartUpPicture) {
  Open();
  LoadThroughDialog(folder / "missing.jpg");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_FALSE(window->Loaded());
  EXPECT_EQ(Caption(), "Mosaiku Ver1.0");
  EXPECT_EQ(window->CurrentPicture().Width(), 394);
}

// What the load itself says of a file, as the error box must show it.
std::string LoadFailure(const std::filesystem::path& path) {
  try {
    LoadPictureFile(path, 32);
  } catch (const std::exception& error) {
    return rules::ErrorBoxText(error.what());
  }
  return "it loaded";
}

// "Open with" and a drop on the program's icon start it with a photo: one that
// fails leaves the window with the error box over it, as a chosen one does.
TEST_F(LoadTest, APhotoGivenAtStartThatFailsShowsTheErrorOverTheWindow) {
  const struct {
    const char* name;
    std::string_view bytes;  // no file when null
  } rows[] = {
      {"missing.jpg", {}}, {"notes.jpg", "these are notes, not a photo\n"}, {"empty.jpg", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path photo = folder / row.name;
    if (row.bytes.data() != nullptr) {
      testing_support::WriteFile(photo, row.bytes);
    }
    platform.messages.clear();
    platform.asked.clear();
    ASSERT_NO_THROW(Open(photo));
    EXPECT_EQ(platform.asked, (std::vector<std::string>{"question", "message"}))
        << "the prompt first, then the load's error";
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.front().text, LoadFailure(photo));
    EXPECT_TRUE(platform.messages.front().ownerVisible);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_FALSE(window->Loaded());
    EXPECT_EQ(Caption(), "Mosaiku Ver1.0");
    // The window goes on as after a failed choice.
    LoadThroughDialog(WritePhoto("good.jpg", 21, 22));
    EXPECT_TRUE(window->Loaded());
    window.reset();
  }
}

TEST_F(LoadTest, APhotoGivenAtStartLoadsOnceThePromptIsAnswered) {
  const std::filesystem::path photo = WritePhoto("given.jpg", 27, 19);
  Open(photo);
  EXPECT_EQ(platform.asked, std::vector<std::string>{"question"});
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(Caption(), PathText(photo));
  ClickButton(kLoadButton);
  EXPECT_EQ(platform.dialogStartNames.back(), photo);
}

// What Explorer hands a window for a drop: a DROPFILES block followed by the
// wide names, each ended by a null, and one more null.
HGLOBAL DropOf(const std::vector<std::filesystem::path>& files) {
  std::wstring names;
  for (const auto& file : files) {
    names += file.wstring();
    names += L'\0';
  }
  names += L'\0';
  const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

TEST_F(LoadTest, ADroppedFileLoadsAsAChosenOne) {
  Open();
  EXPECT_TRUE(GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  const std::filesystem::path photo = WritePhoto("dropped & kept.jpg", 25, 26);
  SendMessageW(window->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({photo})), 0);
  EXPECT_FALSE(window->Loaded());  // the drop ends before the load
  Pump();
  EXPECT_TRUE(window->Loaded());
  EXPECT_EQ(Caption(), PathText(photo));
  // The next open dialog starts at it, as at a chosen file.
  ClickButton(kLoadButton);
  EXPECT_EQ(platform.dialogStartNames.back(), photo);
}

}  // namespace
}  // namespace mosaiku::win32::testing
