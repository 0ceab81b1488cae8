// The load: a chosen file, the open dialog, failures, and a load asked for
// while work runs.
#include "FormFixture.h"
#include "TestFiles.h"
#include "mosaiku/rules/FileFilters.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::form::testing {
namespace {

TEST_F(FormTest, ChosenFileIsLoadedAndIsTheDialogsNextStart) {
  const auto photo = MakePhoto("photo one.jpg");
  // One choice for two clicks: the second dialog finds the script empty and counts as cancelled.
  view.chosenFiles = {photo};
  // The fake carries the order out within this call, so everything below sees a finished load.
  model->LoadClicked();
  ASSERT_EQ(view.dialogs.size(), 1u);
  EXPECT_TRUE(view.dialogs[0].startName.empty());
  EXPECT_EQ(view.dialogs[0].filters.size(), rules::PictureFileFilters().size());
  EXPECT_TRUE(model->Loaded());
  EXPECT_EQ(model->FileName(), photo);
  EXPECT_EQ(view.caption, Text(photo));
  ASSERT_NE(view.shownPicture, nullptr);
  EXPECT_EQ(view.shownPicture->Width(), 39);
  // Compares pointers: the view shows the very picture the model holds, not an equal one.
  EXPECT_EQ(view.shownPicture, model->CurrentPicture());
  EXPECT_EQ(view.progressLabels,
            std::vector<std::string>{rules::LoadingProgressLabel(Text(photo))});
  // Held once when the load starts and released once when it ends.
  EXPECT_EQ(view.holds, (std::vector<bool>{true, false}));

  model->LoadClicked();  // cancelled
  ASSERT_EQ(view.dialogs.size(), 2u);
  EXPECT_EQ(view.dialogs[1].startName, photo);
  // Still the first click's load; a cancelled dialog starts no work.
  EXPECT_EQ(view.Count("RunHeldWork"), 1);
}

TEST_F(FormTest, FailedLoadShowsItsErrorAndKeepsThePicture) {
  const auto photo = MakePhoto("good.jpg");
  LoadPhoto(photo);
  const auto broken = folder / "broken.jpg";
  testing_support::WriteFile(broken, std::string("not a picture"));
  model->LoadChosenFile(broken);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].caption, rules::kApplicationTitle);
  EXPECT_EQ(view.boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(view.boxes[0].text.back(), '.');
  EXPECT_EQ(view.caption, Text(photo));
  // 39 is MakePhoto's default width, so the picture on show is still the one from good.jpg.
  EXPECT_EQ(model->CurrentPicture()->Width(), 39);
  // Chosen, it starts the next dialog all the same.
  EXPECT_EQ(model->FileName(), broken);
  // A failure has to release the controls too, or the form would stay held after the error box.
  EXPECT_EQ(view.holds.back(), false);
}

TEST_F(FormTest, CancelledLoadChangesNothing) {
  view.holdWork = true;
  model->LoadChosenFile(MakePhoto("a.jpg"));
  EXPECT_TRUE(model->WorkRunning());
  // The order starts with the cancel already set. No error box may follow, since cancelling isn't
  // a failure.
  view.FinishHeldWork(/*cancel=*/true);
  EXPECT_FALSE(model->WorkRunning());
  EXPECT_FALSE(model->Loaded());
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.Count("ShowPicture"), 0);
}

TEST_F(FormTest, ChoiceDuringWorkIsIgnored) {
  const auto first = MakePhoto("first.jpg");
  // A size unlike the first photo's 39 x 41, so that the width at the end tells which of the two
  // was loaded.
  const auto second = MakePhoto("second.jpg", 17, 19);
  view.holdWork = true;
  model->LoadChosenFile(first);
  EXPECT_FALSE(model->TakesDrop());
  model->LoadChosenFile(second);
  model->LoadClicked();
  // Neither the second file nor the click was queued for later: the first order is the only one,
  // and no dialog opened.
  EXPECT_EQ(view.heldWork.size(), 1u);
  EXPECT_EQ(view.Count("ChooseFileToOpen"), 0);
  EXPECT_EQ(model->FileName(), first);
  view.FinishHeldWork();
  EXPECT_TRUE(model->TakesDrop());
  EXPECT_EQ(model->CurrentPicture()->Width(), 39);
}

}  // namespace
}  // namespace mosaiku::form::testing
