// The export: the page written where the page folder says, the refusal over
// its own photo, and the question after it.
#include "FormFixture.h"
#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageFactsText.h"
#include "mosaiku/rules/PageFolder.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::form::testing {
namespace {

TEST_F(FormTest, ConvertBeforeALoadDoesNothing) {
  model->ConvertClicked();
  EXPECT_EQ(view.Count("RunHeldWork"), 0);
  // The view is not even asked for its page folder.
  EXPECT_EQ(view.Count("PageFolder"), 0);
}

TEST_F(FormTest, ExportWritesThePageWithTheSettingsAtThePressAndAsksToBrowse) {
  LoadPhoto(MakePhoto("photo.jpg"));
  model->TrackBarMoved(rules::FormControl::CellSizeTrackBar, 3);
  // Keeps the export pending, so that the bar can be moved and the button pressed again while it
  // runs.
  view.holdWork = true;
  model->ConvertClicked();
  const std::filesystem::path page = rules::PagePathIn(view.pageFolder);
  EXPECT_EQ(HeldOrder<ExportOrder>().path, page);
  EXPECT_EQ(view.progressLabels.back(), rules::WritingProgressLabel(Text(page)));
  // Moved while the page is written (a view that does not hold its bars).
  model->TrackBarMoved(rules::FormControl::CellSizeTrackBar, 7);
  model->ConvertClicked();  // one export at a time
  EXPECT_EQ(view.heldWork.size(), 1u);
  // The order keeps the 3 set before the press, although the bar now stands at 7. Reading the
  // settings when the page is written would give 7 and a page the user did not ask for.
  EXPECT_EQ(HeldOrder<ExportOrder>().settings.CellSize, 3);
  // An empty tolerance means an ordinary page. A light page with tolerance 0 is a different order,
  // as the light page test below shows.
  EXPECT_FALSE(HeldOrder<ExportOrder>().lightTolerance);
  // Queued before the work is finished, since the question is asked while FinishHeldWork runs.
  view.answers = {true};
  view.FinishHeldWork();
  EXPECT_TRUE(std::filesystem::exists(page));
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].caption, rules::kBrowseQuestionCaption);
  EXPECT_EQ(view.questions[0].text, rules::BrowseQuestionText(Text(page), ""));
  EXPECT_EQ(view.questions[0].defaultAnswer, DefaultAnswer::Yes);
  // Answering Yes hands the written page to the shell, once.
  EXPECT_EQ(view.shellTargets, std::vector<std::string>{Text(page)});
  // Given back before the question.
  EXPECT_EQ(view.holds.back(), false);
}

TEST_F(FormTest, AfterALargePageEnterAnswersNo) {
  LoadPhoto(MakePhoto("large.jpg", 400, 300));  // 120,000 cells at cell size 1
  model->ConvertClicked();
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].defaultAnswer, DefaultAnswer::No);
  EXPECT_EQ(view.questions[0].text,
            rules::BrowseQuestionText(Text(rules::PagePathIn(view.pageFolder)),
                                      rules::LargePageLine(400, 300, {})));
  EXPECT_TRUE(view.shellTargets.empty());  // answered No
}

TEST_F(FormTest, LightPageExportTakesItsLargenessFromThePageWritten) {
  // 120,000 cells by the track bars, but one flat colour: merged into a few.
  const auto photo = folder / "flat.jpg";
  testing_support::WriteFile(photo, testing_support::MakeFlatGreyJpeg(400, 300, 128));
  LoadPhoto(photo);
  // The light page for the form is still unmade when the export is pressed, so the export cannot
  // be relying on a finished one.
  view.holdBackground = true;
  model->LightPageChosen(true, 0);
  view.holdWork = true;
  model->ConvertClicked();
  // Zero is a chosen tolerance here, not the absence of one.
  EXPECT_EQ(HeldOrder<ExportOrder>().lightTolerance, 0.0);
  view.FinishHeldWork();
  ASSERT_EQ(view.questions.size(), 1u);
  // The empty last argument means no line about a large page: 400 * 300 cells would have brought
  // one, but the count is taken after merging.
  EXPECT_EQ(view.questions[0].text,
            rules::BrowseQuestionText(Text(rules::PagePathIn(view.pageFolder)), ""));
  EXPECT_EQ(view.questions[0].defaultAnswer, DefaultAnswer::Yes);
}

TEST_F(FormTest, PageOverItsOwnPhotoIsRefused) {
  // Placed exactly where the export writes its page, so that photo and page are one file.
  const auto photo = MakePhoto("pages/Photo.html");
  LoadPhoto(photo);
  // Read before the press, to show afterwards that the refusal left every byte of the photo in
  // place.
  const std::string before = testing_support::ReadAll(photo);
  model->ConvertClicked();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, rules::ErrorBoxText(rules::PhotoOverItsPageMessage(
                                    Text(photo), Text(rules::PagePathIn(view.pageFolder)))));
  EXPECT_EQ(view.Count("RunHeldWork"), 1);  // the load alone
  EXPECT_EQ(testing_support::ReadAll(photo), before);
  // A refused export must not leave the form busy, or no later work could start.
  EXPECT_FALSE(model->WorkRunning());
}

TEST_F(FormTest, FailedWriteAndRefusedShellShowTheirErrors) {
  LoadPhoto(MakePhoto("photo.jpg"));
  // This folder is never created, so the write itself fails; the error box then takes the place of
  // the question.
  view.pageFolder = folder / "gone";
  model->ConvertClicked();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_TRUE(view.questions.empty());
  EXPECT_FALSE(model->WorkRunning());

  // The same model is used again, which shows that a failed export does not block the next one.
  view.pageFolder = folder / "pages";
  view.answers = {true};
  view.shellRefusal = "no browser";
  model->ConvertClicked();
  const std::string page = Text(rules::PagePathIn(view.pageFolder));
  // Boxes add up over the test: the failed write's is the first, the shell's the second.
  ASSERT_EQ(view.boxes.size(), 2u);
  EXPECT_EQ(view.boxes[1].text, rules::ErrorBoxText(rules::LaunchFailureText(page, "no browser")));
  // A refusal that comes later, from the desktop.
  model->ShellFailed(page, "");
  EXPECT_EQ(view.boxes.back().text, rules::ErrorBoxText(rules::LaunchFailureText(page, "")));
}

}  // namespace
}  // namespace mosaiku::form::testing
