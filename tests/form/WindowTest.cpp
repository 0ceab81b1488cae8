// The window as a whole: the prompt, the clock, closing during work, the
// picture box's menu, the transparency choice, and the one wording of errors.
#include <stdexcept>

#include "FormFixture.h"
#include "PictureFixtures.h"
#include "TestFiles.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/form/DonationPage.h"
#include "mosaiku/rules/FormTexts.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::form::testing {
namespace {

TEST_F(FormTest, PromptComesFirstThenThePicture) {
  const auto photo = MakePhoto("start.jpg");
  // Yes to the prompt at the start. The script is then empty, so AboutClicked further down gets
  // No.
  view.answers = {true};
  model->Start(photo);
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].caption, rules::DonationPromptCaption());
  EXPECT_EQ(view.questions[0].text, rules::DonationPromptText());
  EXPECT_EQ(view.questions[0].defaultAnswer, DefaultAnswer::No);
  EXPECT_EQ(view.shellTargets, std::vector<std::string>{DonationPageAddress()});
  EXPECT_TRUE(model->Loaded());
  EXPECT_EQ(model->FileName(), photo);

  model->AboutClicked();  // No: nothing opens
  EXPECT_EQ(view.shellTargets.size(), 1u);
}

TEST_F(FormTest, PromptAddressIsTheAboutPageBesideTheProgram) {
  const std::filesystem::path address = std::filesystem::path(DonationPageAddress());
  EXPECT_TRUE(address.is_absolute()) << address;
  EXPECT_EQ(address.filename(), "about.html");
  // An address equal to its normal form has no "." or ".." steps left in it.
  EXPECT_EQ(address, address.lexically_normal());
}

TEST_F(FormTest, ClockFollowsTheLocale) {
  model->ClockTicked();
  EXPECT_EQ(view.panels.at(1), rules::ClockPanelText(view.localTime, view.timeSettings));
  view.timeSettings.TwelveHour = true;
  view.timeSettings.Separator = ".";
  model->ClockTicked();
  // The view already reports the new settings, but the text still follows the default ones: the
  // model keeps what it read before and doesn't ask again at each tick.
  EXPECT_EQ(view.panels.at(1), rules::ClockPanelText(view.localTime, {}));
  // Makes the model take up the view's settings, which the next tick then shows.
  model->LocaleChanged();
  model->ClockTicked();
  EXPECT_EQ(view.panels.at(1), rules::ClockPanelText(view.localTime, view.timeSettings));
}

TEST_F(FormTest, ClosingDuringWorkStopsItThenCloses) {
  // With no work running, the window may close at once and nothing needs cancelling.
  EXPECT_TRUE(model->CloseAsked());
  LoadPhoto(MakePhoto("photo.jpg"));
  view.holdWork = true;
  model->ConvertClicked();
  EXPECT_EQ(view.holds.back(), true);
  // False keeps the window open for now. The model asks for the cancel and calls CloseWindow
  // itself once the work has announced its outcome, which is why `closes` is still 0 until
  // FinishHeldWork.
  EXPECT_FALSE(model->CloseAsked());
  EXPECT_EQ(view.cancelsAsked, 1);
  EXPECT_EQ(view.closes, 0);
  view.FinishHeldWork(/*cancel=*/true);
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(view.holds.back(), false);
  EXPECT_TRUE(view.questions.empty());  // a closing window asks nothing more
  EXPECT_TRUE(view.boxes.empty());
}

TEST_F(FormTest, MenuEntriesAct) {
  // No file and no clipboard content are scripted, so this entry and the next only ask and load
  // nothing.
  model->MenuChosen(rules::PictureBoxEntry::LoadPicture);
  EXPECT_EQ(view.Count("ChooseFileToOpen"), 1);
  model->MenuChosen(rules::PictureBoxEntry::PastePicture);
  EXPECT_EQ(view.Count("ReadClipboardPicture"), 1);
  LoadPhoto(MakePhoto("photo.jpg"));
  model->MenuChosen(rules::PictureBoxEntry::CopyPage);
  EXPECT_EQ(view.clipboardPuts.size(), 1u);
  model->MenuChosen(rules::PictureBoxEntry::PagePreview);
  EXPECT_EQ(view.previewOpens, 1);

  view.holdWork = true;
  model->ConvertClicked();
  for (const rules::PictureBoxEntry entry :
       {rules::PictureBoxEntry::LoadPicture, rules::PictureBoxEntry::PastePicture,
        rules::PictureBoxEntry::CopyPage}) {
    model->MenuChosen(entry);  // held still, as the buttons are
  }
  // Both counts are still those of the first half, and the one held order is the conversion's own,
  // so none of the three entries got through.
  EXPECT_EQ(view.Count("ChooseFileToOpen"), 1);
  EXPECT_EQ(view.Count("ReadClipboardPicture"), 1);
  EXPECT_EQ(view.heldWork.size(), 1u);
}

std::filesystem::path MakeTransparentPng(const std::filesystem::path& path) {
  // Colour type 6 is PNG's RGB with an alpha channel, which gives the transparency policy
  // something to act on.
  testing_support::WriteFile(path,
                             testing_support::MakePng({.name = "rgba", .colourType = 6}).bytes);
  return path;
}

TEST_F(FormTest, TransparencyChoiceLoadsAgainAndKeepsTheOldOnFailure) {
  const TransparencyPolicy black{MakeColor(0, 0, 0), true};
  model->TransparencyChosen(black);  // nothing loaded: taken as it is
  EXPECT_EQ(model->ChosenTransparency(), black);
  EXPECT_EQ(view.Count("RunHeldWork"), 0);

  const auto png = MakeTransparentPng(folder / "alpha.png");
  LoadPhoto(png);
  EXPECT_TRUE(model->CurrentPicture()->HasTransparencyMask());
  model->PictureBoxDoubleClicked();
  const TransparencyPolicy white{};
  model->TransparencyChosen(white);
  // One load came from LoadPhoto and one from the new choice; the choice made before anything was
  // loaded added none.
  EXPECT_EQ(view.Count("RunHeldWork"), 2);
  EXPECT_EQ(model->ChosenTransparency(), white);
  EXPECT_FALSE(model->CurrentPicture()->HasTransparencyMask());
  EXPECT_EQ(view.transparencyChoices.back(), white);

  // With the file gone, the load that the next choice sets off must fail.
  std::filesystem::remove(png);
  const auto shown = model->CurrentPicture();
  model->TransparencyChosen(black);
  EXPECT_EQ(view.boxes.size(), 1u);
  // The failed choice is dropped: policy, picture and the choice last shown in the view all stay
  // as they were for white.
  EXPECT_EQ(model->ChosenTransparency(), white);
  EXPECT_EQ(model->CurrentPicture(), shown);
  EXPECT_EQ(view.transparencyChoices.back(), white);
}

// A view whose page folder fails as given.
class FailingFolderView : public FakeView {
 public:
  // Must be set before the model asks for the page folder, as calling an empty std::function
  // throws std::bad_function_call, an error of its own.
  std::function<void()> fail;
  std::filesystem::path PageFolder() override {
    fail();
    return {};
  }
};

struct FailureCase {
  const char* name;
  std::function<void()> fail;
  std::string message;
};

// FormTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class FormFailureWordingTest : public FormTest,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FormFailureWordingTest, EveryFailureHasOneWording) {
  // Only the folder and MakePhoto come from the fixture; its own view and model stay idle. The
  // view is declared before the form that refers to it, so it outlives the form.
  FailingFolderView failing;
  failing.fail = GetParam().fail;
  FormModel form(failing);
  form.LoadChosenFile(MakePhoto("photo.jpg"));
  form.ConvertClicked();
  // One box over both steps: the failure is reported once, not again by a caller further out.
  ASSERT_EQ(failing.boxes.size(), 1u);
  EXPECT_EQ(failing.boxes[0].caption, rules::kApplicationTitle);
  EXPECT_EQ(failing.boxes[0].text, GetParam().message);
  EXPECT_FALSE(form.WorkRunning());
}

// The cases cover an exception with a fixed wording, one whose own text is used, and a thrown
// value that is no std::exception. Each message ends in one full stop, so "Disk gone" is shown as
// "Disk gone."
INSTANTIATE_TEST_SUITE_P(
    Form, FormFailureWordingTest,
    ::testing::Values(
        FailureCase{"Memory", [] { throw std::bad_alloc(); }, std::string(kNotEnoughMemory) + "."},
        FailureCase{"Error", [] { throw std::runtime_error("Disk gone"); }, "Disk gone."},
        FailureCase{"Unknown", [] { throw 42; }, std::string(rules::kUnexpectedError) + "."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormCarryOut, OutcomesOfAnOrder) {
  WorkProgress cancelled;
  cancelled.Cancel();
  // The empty order names no file, yet the outcome is Cancelled and not Failed: the cancel takes
  // precedence.
  EXPECT_EQ(CarryOut(LoadOrder{}, cancelled).status, WorkOutcome::Status::Cancelled);
  WorkProgress progress;
  const WorkOutcome missing =
      CarryOut(LoadOrder{{"/no/such/folder/photo.jpg", nullptr, nullptr}, {}, 32}, progress);
  // CarryOut turns the error into an outcome with a text instead of letting an exception out.
  EXPECT_EQ(missing.status, WorkOutcome::Status::Failed);
  EXPECT_FALSE(missing.failure.empty());
}

}  // namespace
}  // namespace mosaiku::form::testing
