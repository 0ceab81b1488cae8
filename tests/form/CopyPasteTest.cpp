// The copy of the page onto the clipboard, its offer of a smaller one, its
// report, and the paste of a picture.
#include "FormFixture.h"
#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/rules/CopiedPageText.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/PageToCopy.h"
#include "mosaiku/rules/PastedPicture.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::form::testing {
namespace {

using rules::FormControl;

TEST_F(FormTest, CopyPutsThePageOnTheClipboardAndReportsIt) {
  model->CopyPage();  // before a load: nothing
  EXPECT_EQ(view.Count("RunHeldWork"), 0);
  LoadPhoto(MakePhoto("photo.jpg"));
  // The preview is opened so that it, too, receives the report checked at the end.
  model->MenuChosen(rules::PictureBoxEntry::PagePreview);
  model->TrackBarMoved(FormControl::CellSizeTrackBar, 2);
  // Held work stays queued until FinishHeldWork, which lets the test read the order before it is
  // carried out.
  view.holdWork = true;
  model->CopyPage();
  const CopyOrder& order = HeldOrder<CopyOrder>();
  EXPECT_EQ(order.mailPage.Markup, PageMarkup::Mail);
  EXPECT_EQ(order.mailPage.table.CellSize, 2);
  // No light page is chosen here, so the copy merges with no tolerance.
  EXPECT_EQ(order.mailPage.Tolerance, 0.0);
  EXPECT_EQ(view.progressLabels.back(), rules::kCopyingProgressLabel);
  view.FinishHeldWork();
  ASSERT_EQ(view.clipboardPuts.size(), 1u);
  const ClipboardPage& page = view.clipboardPuts[0];
  EXPECT_NE(page.html.find("<table"), std::string::npos);
  // The eight bytes every PNG file starts with; the literal is split so that the hexadecimal
  // escape ends where it should and the line endings stay visible.
  EXPECT_EQ(page.png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  const std::string& status = view.panels.at(0);
  // Searching backwards from position 0 can match at the very start alone, so this tests for a
  // prefix; the rest of the report may vary.
  EXPECT_EQ(status.rfind("Page copied: ", 0), 0u) << status;
  EXPECT_EQ(view.toolTips.at(FormControl::StatusBar), status);
  EXPECT_EQ(view.previewFacts.back(), status);
}

TEST_F(FormTest, CopyFollowsTheLightPagesTolerance) {
  LoadPhoto(MakePhoto("photo.jpg"));
  model->LightPageChosen(true, 4.5);
  view.holdWork = true;
  model->CopyPage();
  // Choosing a light page changes the tolerance but not the markup, which stays that for mail.
  EXPECT_EQ(HeldOrder<CopyOrder>().mailPage.Tolerance, 4.5);
  EXPECT_EQ(HeldOrder<CopyOrder>().mailPage.Markup, PageMarkup::Mail);
}

struct OfferCase {
  const char* name;
  bool yes;
  int copies;  // orders carried out
};

// FormTest is already a test fixture, so the parameter comes in through the interface class rather
// than through TestWithParam, which would bring in a second testing::Test base.
class FormCopyOfferTest : public FormTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(FormCopyOfferTest, TooLargeACopyIsOfferedSmaller) {
  LoadPhoto(MakePhoto("photo.jpg", 200, 150));
  // With the second limit at 20,000 the page of a 200 by 150 photo is already too large, so the
  // question comes up without a huge picture.
  model->SetCopyLimits(rules::kLargestClipboardPicture, 20'000);
  view.answers = {GetParam().yes};
  model->CopyPage();
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].caption, rules::kLargeCopyQuestionCaption);
  EXPECT_EQ(view.questions[0].defaultAnswer, DefaultAnswer::Yes);
  // The 1 is the load of the photo. Yes gives 1 + 2 orders, the first copy and the smaller one; No
  // gives 1 + 1.
  EXPECT_EQ(view.Count("RunHeldWork"), 1 + GetParam().copies);
  ASSERT_EQ(view.clipboardPuts.size(), 1u);  // the offer is asked once
  const std::size_t tableBytes = view.clipboardPuts[0].html.size();
  // Comparing the two truth values checks both rows at once: below 200,000 bytes after Yes, at
  // least that many after No.
  EXPECT_EQ(tableBytes < 200'000, GetParam().yes) << tableBytes;
}

INSTANTIATE_TEST_SUITE_P(Form, FormCopyOfferTest,
                         ::testing::Values(OfferCase{"Yes", true, 2}, OfferCase{"No", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ReportGivesPanelZeroBackAfterItsTimeOrANewPhoto) {
  const auto photo = MakePhoto("photo.jpg");
  LoadPhoto(photo);
  model->CopyPage();
  // Starts at 1 and so ticks one time fewer than the report lasts; the single tick after the loop
  // is the one that ends it.
  for (int tick = 1; tick < kStatusReportTicks; ++tick) {
    model->ClockTicked();
  }
  EXPECT_NE(view.panels.at(0), rules::kStatusPanelText);
  model->ClockTicked();
  EXPECT_EQ(view.panels.at(0), rules::kStatusPanelText);
  EXPECT_EQ(view.toolTips.at(FormControl::StatusBar), "");

  // A second report, ended this time by a load and without any tick.
  model->CopyPage();
  model->LoadChosenFile(photo);
  EXPECT_EQ(view.panels.at(0), rules::kStatusPanelText);
}

TEST_F(FormTest, PasteLoadsWhatTheClipboardHolds) {
  model->PastePicture();  // an empty clipboard
  EXPECT_EQ(view.panels.at(0), rules::kNothingToPasteStatus);
  EXPECT_FALSE(model->Loaded());

  const auto photo = MakePhoto("copied.jpg");
  // The three members are a file's path, the bytes of an encoded picture and a decoded picture;
  // each paste here fills one of them.
  view.clipboard = ClipboardPicture{photo, {}, nullptr};
  model->PastePicture();
  EXPECT_EQ(model->FileName(), photo);  // a copied file, as chosen
  EXPECT_EQ(view.caption, Text(photo));

  // The size differs from the copied photo's, so the width below proves that the picture was
  // replaced.
  const std::vector<std::uint8_t> jpeg =
      testing_support::MakeJpeg({.name = "pasted", .width = 21, .height = 23});
  view.clipboard = ClipboardPicture{{}, std::string(jpeg.begin(), jpeg.end()), nullptr};
  model->PastePicture();
  EXPECT_EQ(model->CurrentPicture()->Width(), 21);
  EXPECT_EQ(view.caption, rules::kPastedPictureCaption);
  EXPECT_EQ(view.progressLabels.back(), rules::kLoadingPastedPicture);
  EXPECT_EQ(model->FileName(), photo);  // a paste chooses no file

  auto bitmap = std::make_shared<Picture>(Picture::CreateRgb(5, 3));
  std::fill(bitmap->Row(0), bitmap->Row(0) + bitmap->PixelBytes(), std::uint8_t{200});
  view.clipboard = ClipboardPicture{{}, {}, bitmap};
  // Counted beforehand, because the earlier pastes have left orders of their own in the total.
  const int ordersBefore = view.Count("RunHeldWork");
  model->PastePicture();
  // Both sides are pointers, so this asks for the very same picture and not for an equal copy.
  EXPECT_EQ(model->CurrentPicture(), bitmap);  // drawn by the desktop: shown as it is
  EXPECT_EQ(view.Count("RunHeldWork"), ordersBefore);

  // A page over a pasted picture is never refused as over its photo.
  const auto same = MakePhoto("pages/Photo.html");
  // These bytes come from the file the export will write to, but the paste hands over the bytes
  // without their path.
  view.clipboard = ClipboardPicture{{}, testing_support::ReadAll(same), nullptr};
  model->PastePicture();
  model->ConvertClicked();
  EXPECT_TRUE(view.boxes.empty());
}

}  // namespace
}  // namespace mosaiku::form::testing
