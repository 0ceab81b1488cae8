// The track bars' labels, the page facts in the tooltips and the preview, the
// probe, and the light page made in the background.
#include "FormFixture.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageFactsText.h"

namespace mosaiku::form::testing {
namespace {

using rules::FormControl;

struct BarCase {
  const char* name;
  FormControl bar;
  FormControl label;
  std::string_view caption;
  int position;
  // Cell size, spacing and padding, in this order. The bars a case does not move keep their
  // starting values 1, 0 and 0.
  TableSettings settings;
};

class FormTrackBarTest : public FormTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(FormTrackBarTest, LabelSettingsAndFactsFollowTheBar) {
  const BarCase& bar = GetParam();
  // The position is set before a photo exists and must still count once one is loaded, as the
  // settings checked below show.
  model->TrackBarMoved(bar.bar, bar.position);  // before a load: the label alone
  EXPECT_EQ(view.texts.at(bar.label), rules::TrackBarLabel(bar.caption, bar.position));
  EXPECT_EQ(view.toolTips.at(FormControl::ConvertButton), rules::PagePreviewHint());
  // Counted rather than read, because at() would throw for a tooltip that was never set.
  EXPECT_EQ(view.toolTips.count(FormControl::CellSizeTrackBar), 0u);

  LoadPhoto(MakePhoto("photo.jpg"));
  EXPECT_EQ(model->CurrentSettings(), bar.settings);
  // 39 by 41 is the size MakePhoto gives when none is named; the other tests here build on it too.
  const std::string facts = rules::PageFactsToolTip(39, 41, bar.settings);
  // The button shows the facts with the hint on a line below, while the bar shows the facts alone.
  EXPECT_EQ(view.toolTips.at(FormControl::ConvertButton), facts + "\n" + rules::PagePreviewHint());
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar), facts);
}

INSTANTIATE_TEST_SUITE_P(Form, FormTrackBarTest,
                         ::testing::Values(BarCase{"CellSize",
                                                   FormControl::CellSizeTrackBar,
                                                   FormControl::CellSizeLabel,
                                                   rules::kCellSizeCaption,
                                                   10,
                                                   {10, 0, 0}},
                                           BarCase{"Spacing",
                                                   FormControl::SpacingTrackBar,
                                                   FormControl::SpacingLabel,
                                                   rules::kSpacingCaption,
                                                   3,
                                                   {1, 3, 0}},
                                           BarCase{"Padding",
                                                   FormControl::PaddingTrackBar,
                                                   FormControl::PaddingLabel,
                                                   rules::kPaddingCaption,
                                                   10,
                                                   {1, 0, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ProbeShowsTheColourOnceLoaded) {
  // Three different values, so that channels put in the wrong order would show in the labels.
  const TColor color = MakeColor(86, 52, 18);
  model->PictureProbed(color);
  // Without a picture the probe is ignored and the swatch stays empty.
  EXPECT_FALSE(view.swatch);
  LoadPhoto(MakePhoto("photo.jpg"));
  model->PictureProbed(color);
  EXPECT_EQ(view.swatch, color);
  EXPECT_EQ(view.texts.at(FormControl::RedLabel), "Red=86");
  EXPECT_EQ(view.texts.at(FormControl::GreenLabel), "Green=52");
  EXPECT_EQ(view.texts.at(FormControl::BlueLabel), "Blue=18");
}

TEST_F(FormTest, PreviewOpensWithTheChoicesAndFollowsTheBars) {
  LoadPhoto(MakePhoto("photo.jpg"));
  model->PictureBoxDoubleClicked();
  EXPECT_TRUE(model->PreviewOpen());
  ASSERT_EQ(view.previewPages.size(), 1u);
  // The light page and transparency choices are handed over once, when the preview opens.
  EXPECT_EQ(view.lightPageChoices.size(), 1u);
  EXPECT_EQ(view.transparencyChoices.size(), 1u);
  EXPECT_EQ(view.previewPages[0].cells->Columns(), 39);
  model->TrackBarMoved(FormControl::CellSizeTrackBar, 4);
  // 39 pixels in cells of 4 make 9 whole columns and one of 3 pixels, so the count is rounded up
  // to 10.
  EXPECT_EQ(view.previewPages.back().cells->Columns(), 10);
  EXPECT_EQ(view.previewPages.back().settings.CellSize, 4);
  EXPECT_EQ(view.previewPages.back().facts, rules::PageFactsToolTip(39, 41, {4, 0, 0}));
  model->MenuChosen(rules::PictureBoxEntry::PagePreview);  // raised, not fed again
  EXPECT_EQ(view.previewOpens, 2);
  EXPECT_EQ(view.lightPageChoices.size(), 1u);
  model->PreviewClosed();
  model->TrackBarMoved(FormControl::CellSizeTrackBar, 5);
  // Still the page from the opening and the one for cell size 4: a closed preview is sent nothing
  // for cell size 5.
  EXPECT_EQ(view.previewPages.size(), 2u);
}

TEST_F(FormTest, LightPageIsMadeInTheBackgroundAndStaleOnesAreDropped) {
  LoadPhoto(MakePhoto("photo.jpg"));
  model->PictureBoxDoubleClicked();
  // Background work now waits in a queue, and each FinishBackgroundWork completes the oldest
  // entry, so the test decides when a result arrives.
  view.holdBackground = true;
  model->LightPageChosen(true, 2);
  const TableSettings first{1, 0, 0};
  // Until the merged page exists, the tooltip gives the progress, starting from 0.
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar),
            rules::LightPageMergingText(39, 41, first, 0));
  ASSERT_EQ(view.backgroundWork.size(), 1u);
  EXPECT_EQ(std::get<LightPageOrder>(view.backgroundWork[0].order).settings.Tolerance, 2.0);

  const TableSettings second{3, 0, 0};
  // The new cell size makes the pending result useless, but its work is still queued and will
  // report back.
  model->TrackBarMoved(FormControl::CellSizeTrackBar, 3);  // a second making
  ASSERT_EQ(view.backgroundWork.size(), 2u);
  view.FinishBackgroundWork();  // the first: stale
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar),
            rules::LightPageMergingText(39, 41, second, 0));
  // Taking the stale result would show cells made for size 1 under settings that say 3.
  EXPECT_EQ(model->CurrentLightPage(), nullptr);
  EXPECT_EQ(view.backgroundWork.size(), 1u);  // the second goes on, alone

  view.FinishBackgroundWork();
  ASSERT_NE(model->CurrentLightPage(), nullptr);
  // The expected facts are built from the number of cells the merged page really has, which is not
  // known before it is made.
  const std::string made = rules::LightPageFactsToolTip(
      39, 41, second, FactsOfLightPage(39, 41, second, model->CurrentLightPage()->Count()));
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar), made);
  // The preview gets the same cells the model holds, compared by pointer.
  EXPECT_EQ(view.previewPages.back().cells, model->CurrentLightPage());
  EXPECT_EQ(view.previewPages.back().facts, made);
}

TEST_F(FormTest, LightPageOfAPictureGoneIsDropped) {
  LoadPhoto(MakePhoto("first.jpg"));
  view.holdBackground = true;
  model->LightPageChosen(true, 0);
  const auto second = MakePhoto("second.jpg", 17, 19);
  // Settings alone cannot tell the two makings apart here, so a result must also be matched to the
  // picture it was made from.
  model->LoadChosenFile(second);  // the same settings, another picture
  ASSERT_EQ(view.backgroundWork.size(), 2u);
  view.FinishBackgroundWork();
  EXPECT_EQ(model->CurrentLightPage(), nullptr);
  // The facts already speak of the 17 by 19 picture and stay at 0, untouched by the end of the
  // first making.
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar),
            rules::LightPageMergingText(17, 19, {}, 0));
  view.FinishBackgroundWork();
  ASSERT_NE(model->CurrentLightPage(), nullptr);
  // At cell size 1 a column is one pixel wide, so 17 columns identify the second picture; the
  // first would give 39.
  EXPECT_EQ(model->CurrentLightPage()->Columns(), 17);
}

TEST_F(FormTest, LightPageProgressAndFailureShowInTheFacts) {
  LoadPhoto(MakePhoto("photo.jpg"));
  model->PictureBoxDoubleClicked();
  view.holdBackground = true;
  model->LightPageChosen(true, 1);
  // A copy of the queued entry, whose callbacks the test calls itself to play out progress and
  // then failure.
  FakeView::BackgroundWork work = view.backgroundWork.front();
  work.progressed(42);
  const TableSettings settings{1, 0, 0};
  EXPECT_EQ(view.previewFacts.back(), rules::LightPageMergingText(39, 41, settings, 42));
  WorkOutcome failed;
  failed.status = WorkOutcome::Status::Failed;
  // 39 * 41 = 1,599 cells; the text is made up here and must come back unchanged in the tooltip.
  failed.failure = "not enough memory to merge its 1,599 cells";
  work.done(failed);
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar),
            rules::LightPageFailedText(39, 41, settings, failed.failure));
  // The user did not start this work by a press, so its failure appears in the facts and opens no
  // error box.
  EXPECT_TRUE(view.boxes.empty());

  // Not chosen, the making stops and the page of today's facts come back.
  model->LightPageChosen(false, 1);
  // At least one, since other steps may also ask for a stop.
  EXPECT_GE(view.backgroundStops, 1);
  EXPECT_EQ(view.toolTips.at(FormControl::CellSizeTrackBar),
            rules::PageFactsToolTip(39, 41, settings));
  EXPECT_FALSE(model->ChosenLightPage());
}

}  // namespace
}  // namespace mosaiku::form::testing
