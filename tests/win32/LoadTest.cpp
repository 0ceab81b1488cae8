// The fixture first: core's colour names come before windows.h.
#include "WindowFixture.h"
// clang-format off
#include <shlobj.h>
// clang-format on

#include <cstring>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/loading/JpegLoader.h"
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
