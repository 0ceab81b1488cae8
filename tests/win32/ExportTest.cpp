// The fixture first: core's colour names come before windows.h.
#include <sstream>

#include "TestFiles.h"
#include "WindowFixture.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::win32::testing {
namespace {

// Sets the page file on disk against the page core writes for the same picture, so the tests need
// no stored pages.
class ExportTest : public WindowTest {
 protected:
  // Reads the window's picture at the moment of the call, so it is of use only after a load. The
  // settings stand as cell size, spacing, padding: {4, 2, 1} matches the three bars moved in the
  // first test.
  std::string PageMadeByCore(const TableSettings& settings) const {
    std::ostringstream page;
    WriteHtmlTable(window->CurrentPicture(), settings, page);
    return page.str();
  }

  // The page has this name whatever the photo is called: photo.jpg and large.jpg both end as
  // Photo.html.
  std::filesystem::path Page() const { return folder / "Photo.html"; }
};

// UTF-8 text of a path. u8string gives char8_t characters, which std::string does not take over
// directly, so they are copied through iterators.
std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST_F(ExportTest, AltVWritesTheConvertersPageAndAsksWithItsPath) {
  Open();
  LoadThroughDialog(WritePhoto("photo.jpg", 47, 29));
  MoveTrackBar(kCellSizeTrackBar, 4, TB_ENDTRACK);
  MoveTrackBar(kSpacingTrackBar, 2, TB_ENDTRACK);
  MoveTrackBar(kPaddingTrackBar, 1, TB_ENDTRACK);
  // Drops the start-up prompt, so that the one question counted below is the convert's.
  platform.questions.clear();
  PressAlt('V');
  ASSERT_TRUE(platform.messages.empty()) << platform.messages.front().text;
  EXPECT_EQ(testing_support::ReadAll(Page()), PageMadeByCore({4, 2, 1}));
  ASSERT_EQ(platform.questions.size(), 1u);
  const FakePlatform::Question& question = platform.questions.front();
  EXPECT_EQ(question.caption, "Brownser?");
  EXPECT_EQ(question.text, "Are you want to Browser Photo.htm?\n" + PathText(Page()));
  EXPECT_EQ(question.defaultAnswer, DefaultAnswer::Yes);
  // No answers are queued, so the fake says No and the shell must stay untouched.
  EXPECT_TRUE(platform.shellTargets.empty());
}

TEST_F(ExportTest, AtStartThePageUsesCellSizeOneAndNoSpacingOrPadding) {
  Open();
  LoadThroughDialog(WritePhoto("photo.jpg", 23, 19));
  ClickButton(kConvertButton);
  EXPECT_EQ(testing_support::ReadAll(Page()), PageMadeByCore({1, 0, 0}));
}

TEST_F(ExportTest, NothingIsWrittenBeforeALoad) {
  Open();
  PressAlt('V');
  EXPECT_FALSE(std::filesystem::exists(Page()));
  EXPECT_EQ(platform.questions.size(), 1u);  // the start-up prompt only
}

TEST_F(ExportTest, AfterALargePageTheQuestionSaysSoAndEnterAnswersNo) {
  Open();
  LoadThroughDialog(WritePhoto("large.jpg", 400, 300));
  ClickButton(kConvertButton);
  // The start-up prompt and then the browse question, which is why the last one is examined.
  ASSERT_EQ(platform.questions.size(), 2u);
  const FakePlatform::Question& question = platform.questions.back();
  EXPECT_EQ(question.defaultAnswer, DefaultAnswer::No);
  const std::string largePageLine = rules::LargePageLine(400, 300, {1, 0, 0});
  // With an empty line the comparison below would also pass for a question that gives no warning.
  ASSERT_FALSE(largePageLine.empty());
  EXPECT_EQ(question.text, rules::BrowseQuestionText(PathText(Page()), largePageLine));
}

TEST_F(ExportTest, TheShellGetsThePagesPathItselfWhateverItsFolderHolds) {
  Open();
  // Comma, spaces, percent sign, ampersand and quotes would show up any quoting or escaping of the
  // path on its way to the shell.
  platform.pageFolder = folder / "Pages, 50% & 'more' of them";
  std::filesystem::create_directories(platform.pageFolder);
  LoadThroughDialog(WritePhoto("photo.jpg", 12, 12));
  // Queued after Open, because the start-up prompt would otherwise take this Yes and the browse
  // question would get the fake's No.
  platform.answers = {true};
  ClickButton(kConvertButton);
  ASSERT_EQ(platform.shellTargets.size(), 1u);
  EXPECT_EQ(platform.shellTargets.front(), PathText(platform.pageFolder / "Photo.html"));
  EXPECT_TRUE(std::filesystem::exists(platform.pageFolder / "Photo.html"));
}

TEST_F(ExportTest, AShellThatCannotOpenThePageIsReported) {
  Open();
  LoadThroughDialog(WritePhoto("photo.jpg", 12, 12));
  platform.answers = {true};
  platform.shellRefusal = "No program is set to open it";
  ClickButton(kConvertButton);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages.front().text, rules::ErrorBoxText(rules::LaunchFailureText(
                                                PathText(Page()), *platform.shellRefusal)));
}

TEST_F(ExportTest, APhotoIsNeverWrittenOverByItsOwnPage) {
  Open();
  // The photo bears the page's own name, so converting it would aim the output at the file it was
  // loaded from.
  const std::filesystem::path photo = WritePhoto("Photo.html", 16, 16);
  const std::string photoBytes = testing_support::ReadAll(photo);
  LoadThroughDialog(photo);
  ASSERT_TRUE(window->Loaded());
  ClickButton(kConvertButton);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages.front().text,
            rules::ErrorBoxText(rules::PhotoOverItsPageMessage(PathText(photo), PathText(Page()))));
  EXPECT_EQ(testing_support::ReadAll(photo), photoBytes);
  // Still only the start-up prompt: a refused write must not lead to the offer to browse.
  EXPECT_EQ(platform.questions.size(), 1u);
}

TEST_F(ExportTest, AFailedWriteIsReportedAndAsksNothing) {
  Open();
  LoadThroughDialog(WritePhoto("photo.jpg", 12, 12));
  // This folder is not created, so the page cannot be written there; the photo is already loaded
  // by then.
  platform.pageFolder = folder / "gone";
  ClickButton(kConvertButton);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages.front().text.find("Photo.html"), std::string::npos)
      << platform.messages.front().text;
  EXPECT_EQ(platform.questions.size(), 1u);
}

// The convert button's tells where the preview opens beneath them, as in every window.
TEST_F(ExportTest, ThePageFactsShowOnTheConvertButtonAndTheCellSizeBar) {
  Open();
  EXPECT_EQ(window->ToolTipText(kConvertButton), rules::PagePreviewHint());
  LoadThroughDialog(WritePhoto("photo.jpg", 60, 40));
  // A drag still under way, with no TB_ENDTRACK after it: the facts must follow the thumb and not
  // wait for its release.
  MoveTrackBar(kCellSizeTrackBar, 10, TB_THUMBTRACK);
  const std::string facts = rules::PageFactsToolTip(60, 40, {10, 0, 0});
  EXPECT_EQ(window->ToolTipText(kConvertButton), facts + '\n' + rules::PagePreviewHint());
  EXPECT_EQ(window->ToolTipText(kCellSizeTrackBar), facts);
  EXPECT_EQ(window->ToolTipText(kSwatch), "当前颜色值");
}

}  // namespace
}  // namespace mosaiku::win32::testing
