// The fixture first: core's colour names come before windows.h.
// clang-format off
#include "PreviewFixture.h"
// clang-format on
#include <commctrl.h>
#include <png.h>

#include "TestFiles.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/rules/PreviewTexts.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32::testing {
namespace {

// Choices made in the preview, as the user makes them, and the pages the
// convert button and the copy make with them.
class PreviewChoicesTest : public PreviewTest {
 protected:
  // Turns the message loop until `done` holds (the light page is made on a
  // thread of its own); bounded, so a window that never gets there fails.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < 3000 && !done(); ++turn) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      Pump();
    }
    return done();
  }

  // Types into one of the preview's boxes and ends the edit with Enter.
  void Type(int box, const std::string& text) {
    const HWND control = Preview().Control(box);
    SetFocus(control);
    SetWindowTextW(control, Wide(text).c_str());
    PostMessageW(control, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(control, WM_KEYUP, VK_RETURN, (3u << 30) | 1);
    Pump();
  }

  // The page the convert button writes, the question after it answered No.
  std::string ConvertedPage() {
    ClickButton(kConvertButton);
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    return testing_support::ReadAll(folder / "Photo.html");
  }

  // The converter's page of `photo` with these arguments.
  std::string ConvertersPage(const std::filesystem::path& photo,
                             std::vector<std::string> arguments) {
    const std::filesystem::path page = folder / "expected.html";
    arguments.insert(arguments.end(), {"-o", page.string(), photo.string()});
    EXPECT_EQ(RunConverter(arguments, folder), 0);
    const std::string bytes = testing_support::ReadAll(page);
    std::filesystem::remove(page);
    return bytes;
  }

  std::string CopiedTable() {
    PressControl('C');
    EXPECT_FALSE(platform.clipboard.empty());
    return platform.clipboard.empty() ? std::string() : platform.clipboard.back().html;
  }

  // A PNG of busy colours whose left third is fully transparent and whose
  // middle third is half so.
  std::filesystem::path WriteTransparentPhoto(const std::string& name, int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        rgba.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
        rgba.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
        rgba.push_back(static_cast<std::uint8_t>((x * 7 + y * 13) % 256));
        rgba.push_back(x < width / 3 ? 0 : x < 2 * width / 3 ? 128 : 255);
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string png(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
    png.resize(size);
    const std::filesystem::path path = folder / name;
    testing_support::WriteFile(path, png);
    return path;
  }
};

std::string FacesOf(std::string_view page) {
  return std::string(PageBody(page));
}

// Checked, the light page is made in the background and drawn; the tolerance
// typed or stepped is the converter's --tolerance; the convert button writes
// the converter's light page byte for byte, and the copy is the mail page at
// that tolerance.
TEST_F(PreviewChoicesTest, TheLightPageWithItsToleranceIsTheConvertersPageAndTheCopysTable) {
  const std::filesystem::path photo = WritePhoto("photo.jpg", 61, 43);
  OpenWithPhoto(photo);
  const TableSettings settings{2, 1, 0};
  SetSettings(settings, TB_ENDTRACK);
  EXPECT_EQ(Text(Preview().Control(kLightPageBox)), rules::kLightPageCaption);
  EXPECT_FALSE(IsWindowEnabled(Preview().Control(kToleranceBox)));
  Click(Preview().Control(kLightPageBox));
  EXPECT_TRUE(IsWindowEnabled(Preview().Control(kToleranceBox)));
  Type(kToleranceBox, "2.46");
  EXPECT_EQ(Text(Preview().Control(kToleranceBox)), "2.5");
  EXPECT_EQ(window->Model().ChosenLightPage(), std::optional(2.5));
  // The arrows step it by a tenth.
  NMUPDOWN step{};
  step.hdr.hwndFrom = Preview().Control(kToleranceArrows);
  step.hdr.idFrom = kToleranceArrows;
  step.hdr.code = UDN_DELTAPOS;
  step.iDelta = 1;
  SendMessageW(Preview().Handle(), WM_NOTIFY, kToleranceArrows, reinterpret_cast<LPARAM>(&step));
  EXPECT_EQ(Text(Preview().Control(kToleranceBox)), "2.6");
  EXPECT_EQ(window->Model().ChosenLightPage(), std::optional(2.6));
  // Out of range or no number: the box gives its value back.
  Type(kToleranceBox, "11");
  Type(kToleranceBox, "two");
  EXPECT_EQ(Text(Preview().Control(kToleranceBox)), "2.6");

  ASSERT_TRUE(PumpUntil([&] { return window->Model().CurrentLightPage() != nullptr; }));
  EXPECT_NE(Text(Preview().Control(kFactsLine)).find("light page"), std::string::npos)
      << Text(Preview().Control(kFactsLine));
  PressControlInPreview('1');
  std::vector<std::string> light = SettingsArguments(settings);
  light.insert(light.end(), {"--light", "--tolerance", "2.6"});
  ExpectSameDrawing(ShownPage(), ConvertersPreview(photo, light), "the light page at 1:1");
  const std::string lightPage = ConvertedPage();
  EXPECT_EQ(lightPage, ConvertersPage(photo, light));
  EXPECT_NE(lightPage, ConvertersPage(photo, SettingsArguments(settings)));

  std::vector<std::string> mail = SettingsArguments(settings);
  mail.insert(mail.end(), {"--mail", "--tolerance", "2.6"});
  EXPECT_EQ(CopiedTable(), FacesOf(ConvertersPage(photo, mail)));

  // Cleared, the page of today again.
  Click(Preview().Control(kLightPageBox));
  EXPECT_EQ(window->Model().ChosenLightPage(), std::nullopt);
  EXPECT_EQ(ConvertedPage(), ConvertersPage(photo, SettingsArguments(settings)));
}

// A matte typed whole loads the photo again over it, and keep-transparent
// leaves its fully transparent cells without a colour: the convert button
// writes the converter's pages with --matte and --keep-transparent, and the
// copy always lays the photo over the matte.
TEST_F(PreviewChoicesTest, TheMatteAndKeepTransparentAreTheConvertersPagesAndTheCopyUsesTheMatte) {
  const std::filesystem::path photo = WriteTransparentPhoto("clear.png", 23, 17);
  OpenWithPhoto(photo);
  const TableSettings settings{3, 0, 1};
  SetSettings(settings, TB_ENDTRACK);
  EXPECT_EQ(Text(Preview().Control(kMatteBox)), "#FFFFFF");
  const std::string white = ConvertedPage();
  EXPECT_EQ(white, ConvertersPage(photo, SettingsArguments(settings)));

  // Half typed, nothing changes; whole, in either case, it is the matte.
  Type(kMatteBox, "#3366c");
  EXPECT_EQ(window->Model().ChosenTransparency().matte, MakeColor(255, 255, 255));
  Type(kMatteBox, "#3366cc");
  EXPECT_EQ(window->Model().ChosenTransparency().matte, MakeColor(0x33, 0x66, 0xCC));
  EXPECT_EQ(Text(Preview().Control(kMatteBox)), "#3366CC");
  std::vector<std::string> matte = SettingsArguments(settings);
  matte.insert(matte.end(), {"--matte", "#3366CC"});
  const std::string overMatte = ConvertedPage();
  EXPECT_NE(overMatte, white);
  EXPECT_EQ(overMatte, ConvertersPage(photo, matte));
  std::vector<std::string> mail = matte;
  mail.push_back("--mail");
  const std::string mailTable = FacesOf(ConvertersPage(photo, mail));
  EXPECT_EQ(CopiedTable(), mailTable);

  EXPECT_EQ(Text(Preview().Control(kKeepTransparentBox)), rules::kKeepTransparentCaption);
  Click(Preview().Control(kKeepTransparentBox));
  EXPECT_TRUE(window->Model().ChosenTransparency().keepTransparent);
  std::vector<std::string> kept = matte;
  kept.push_back("--keep-transparent");
  const std::string keptPage = ConvertedPage();
  EXPECT_NE(keptPage, overMatte);
  EXPECT_EQ(keptPage, ConvertersPage(photo, kept));
  EXPECT_EQ(CopiedTable(), mailTable);
}

// The window closed while the light page of a large photo is being made:
// the making stops and the window goes at once.
TEST_F(PreviewChoicesTest, ClosingWhileTheLightPageIsMadeStopsIt) {
  OpenWithPhoto(WritePhoto("large.jpg", 1999, 1501));
  // Closed before the loop turns again: the making has only begun.
  SendMessageW(Preview().Control(kLightPageBox), BM_CLICK, 0, 0);
  ASSERT_EQ(window->Model().CurrentLightPage(), nullptr);
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(window->Handle(), nullptr);
  window.reset();  // joins the making's thread
}

}  // namespace
}  // namespace mosaiku::win32::testing
