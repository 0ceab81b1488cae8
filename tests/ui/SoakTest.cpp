// A long random use of the window through the fake desktop. After every
// action the window must agree with a plain model of what the user did: the
// picture, caption, Loaded and FileName, the boxes and questions, the probe,
// the track-bar labels, the clock and the written page. Any failure names the
// seed and the action, and MOSAIKU_SOAK_SEED=<seed> replays the run.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <random>
#include <sstream>

#include "FakePlatform.h"
#include "JpegFixtures.h"
#include "LocaleTimeSettings.h"
#include "Main.h"
#include "PathText.h"
#include "StartupPicture.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/loading/JpegLoader.h"
#include "mosaiku/rules/StretchMapping.h"

using mosaiku::Picture;
using mosaiku::TColor;
using mosaiku::ui::TMainFrm;
using mosaiku::ui::ToPath;
using namespace mosaiku::ui::testing_support;
namespace fixtures = mosaiku::testing_support;

namespace {

constexpr int kActions = 3000;
// Used when the environment names no seed, so that plain runs all draw from the same starting
// point.
constexpr std::uint32_t kDefaultSeed = 20240601;
const QString kStartCaption = QStringLiteral("Mosaiku Ver1.0");

// toUInt reports failure for an unset, empty, non-numeric or too large value, and the default then
// applies. A seed of 0 is accepted.
std::uint32_t SeedOfThisRun() {
  bool ok = false;
  const uint seed = qEnvironmentVariable("MOSAIKU_SOAK_SEED").toUInt(&ok);
  return ok ? seed : kDefaultSeed;
}

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are written out
  // before the caller opens the file again.
  std::ofstream(ToPath(path), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Gives the three labels as one string, in the order red, green, blue; CheckConsistency joins the
// window's labels in the same order to compare them.
QString ProbeText(TColor c) {
  return QStringLiteral("Red=%1 Green=%2 Blue=%3")
      .arg(mosaiku::RedToStr(c).c_str(), mosaiku::GreenToStr(c).c_str(),
           mosaiku::BlueToStr(c).c_str());
}

struct GoodFile {
  QString path;
  // What the window must show once the file is loaded, decoded beforehand from the same file at 24
  // bits.
  Picture picture;
};

struct BadFile {
  QString path;
  QString error;  // the error box text
};

// The inputs of the run: photos that load (a damaged one among them) and
// files that do not.
struct Inputs {
  // Removes the files when destroyed, so the inputs must live as long as the Soak that loads them.
  QTemporaryDir folder;
  std::vector<GoodFile> good;
  std::vector<BadFile> bad;

  Inputs() {
    const QDir dir(folder.path());
    const auto addGood = [&](const QString& name, const std::vector<std::uint8_t>& bytes) {
      const QString path = dir.filePath(name);
      WriteBytes(path, bytes);
      good.push_back({path, mosaiku::LoadJpegFile(ToPath(path), 24)});
    };
    addGood(QStringLiteral("photo.jpg"), fixtures::MakeJpeg({.name = "photo"}));
    // The Chinese characters, the space and the quotes must come through the path, the caption and
    // FileName unchanged.
    addGood(QStringLiteral("灰色 \"grey\".jpg"),
            fixtures::MakeJpeg({.name = "grey",
                                .width = 23,
                                .height = 17,
                                .stored = fixtures::JpegFixture::Stored::Grey,
                                .lumaH = 1,
                                .lumaV = 1}));
    addGood(QStringLiteral("progressive.jpg"),
            fixtures::MakeJpeg(
                {.name = "progressive", .width = 31, .height = 29, .progressive = true}));
    addGood(
        QStringLiteral("damaged.jpg"),
        fixtures::MakeJpeg({.name = "damaged", .width = 45, .height = 37, .keepFraction = 0.7}));

    const auto addBad = [&](const QString& name, const std::string& bytes, const QString& error) {
      const QString path = dir.filePath(name);
      WriteBytes(path, {bytes.begin(), bytes.end()});
      bad.push_back({path, error});
    };
    addBad(QStringLiteral("notes.jpg"), "Not a photo.\n", QStringLiteral("JPEG error #53."));
    addBad(QStringLiteral("empty.jpg"), "", QStringLiteral("JPEG error #42."));
    // Never created, so opening it has to fail.
    const QString missing = dir.filePath(QStringLiteral("gone.jpg"));
    bad.push_back(
        {missing,
         QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(missing)});
    // A folder with a photo's name: it exists, but cannot be read as a file.
    const QString folderPath = dir.filePath(QStringLiteral("album.jpg"));
    dir.mkdir(QStringLiteral("album.jpg"));
    bad.push_back(
        {folderPath, QStringLiteral("Cannot open file \"%1\". Is a directory.").arg(folderPath)});
  }
};

// What the window should show, kept from the actions alone.
struct Model {
  bool loaded = false;
  QString caption = kStartCaption;
  // The last file chosen, even if it failed to load; the caption follows good loads only. After
  // photo.jpg and then notes.jpg, this names notes.jpg while the caption still names photo.jpg.
  QString fileName;
  // Not owned: points to the Soak's startup picture or to a GoodFile in the inputs, whose vectors
  // must not change during the run.
  const Picture* picture = nullptr;
  // This and the other counts are totals since the start, as the fake platform's lists keep
  // growing and are never cleared here.
  std::size_t messages = 0;
  std::size_t questions = 0;
  std::size_t openedUrls = 0;
  QString lastError;
  QString probe;  // the probe labels' text; empty while nothing was probed
  QString clock;
  // Empty until the first conversion with a photo loaded, which matches ReadAll giving nothing for
  // a page file that does not exist yet.
  QByteArray page;
  std::size_t copies = 0;
  QByteArray copiedHtml;  // the last copy's table
};

class Soak {
 public:
  Soak(std::uint32_t seed, const Inputs& inputs)
      : random_(seed), inputs_(inputs), startupPicture_(mosaiku::ui::DecodeStartupPicture(24)) {
    // Set before the window is made, which is why window_ is an optional filled in here and not in
    // the initializer list.
    platform_.executableFolder = programFolder_.path();
    window_.emplace(platform_);
    model_.picture = &startupPicture_;
    // The donation prompt comes first and is answered No.
    window_->show();
    // A failure here only leaves the constructor, so the caller has to ask currentTestFailed
    // before using the object.
    QVERIFY(QTest::qWaitForWindowExposed(&*window_));
    model_.questions = 1;
  }

  // Runs one random action and updates the model; returns what it did.
  QString Act() {
    // An answer can be left over, as when Convert runs with no photo loaded and nothing is asked.
    // Cleared here, it cannot answer a later action's question.
    platform_.yesNoAnswers.clear();
    platform_.fileChoices.clear();
    // Both ends are included, so there are 105 equally likely rolls, and each limit below minus
    // the one before is that action's weight. Mouse use has 84 - 56 = 28 of them, and Copy gets
    // the last five, 100 to 104. Changing a limit changes the run a seed gives.
    const int roll = Uniform(0, 104);
    if (roll < 10) {
      return LoadGood();
    }
    if (roll < 20) {
      return LoadBad();
    }
    if (roll < 24) {
      return Cancel();
    }
    if (roll < 44) {
      return MoveTrackBar();
    }
    if (roll < 56) {
      return Convert();
    }
    if (roll < 84) {
      return UseMouse();
    }
    if (roll < 94) {
      return Tick();
    }
    if (roll < 100) {
      return About();
    }
    return Copy();
  }

  // QVERIFY/QCOMPARE return from here only; the caller checks for failure.
  void CheckConsistency(bool comparePictures) {
    const TMainFrm& window = *window_;
    QCOMPARE(window.Model().Loaded(), model_.loaded);
    QCOMPARE(window.windowTitle(), model_.caption);
    QCOMPARE(window.FileName(), model_.fileName);
    const Picture& shown = window.Image1->CurrentPicture();
    QCOMPARE(shown.Width(), model_.picture->Width());
    QCOMPARE(shown.Height(), model_.picture->Height());
    // Comparing every pixel is kept for the actions where the caller asks for it; the size is
    // checked each time.
    if (comparePictures) {
      QVERIFY(SamePixels(shown, *model_.picture));
    }

    QCOMPARE(platform_.messages.size(), model_.messages);
    if (!platform_.messages.empty()) {
      QCOMPARE(platform_.messages.back().caption, QStringLiteral("Mosaiku V1.0"));
      // Only the newest box is compared, which is enough because the check runs after every action
      // and the count shows whether a box was added.
      QCOMPARE(platform_.messages.back().text, model_.lastError);
    }
    QCOMPARE(platform_.questions.size(), model_.questions);
    QCOMPARE(platform_.openedUrls.size(), model_.openedUrls);

    if (model_.probe.isEmpty()) {
      QCOMPARE(window.Label1->text(), QStringLiteral("Red"));
      QCOMPARE(window.Label3->text(), QStringLiteral("Green"));
      QCOMPARE(window.Label2->text(), QStringLiteral("Blue"));
    } else {
      // Label3 shows green and Label2 blue, hence the order 1, 3, 2.
      QCOMPARE(QStringLiteral("%1 %2 %3")
                   .arg(window.Label1->text(), window.Label3->text(), window.Label2->text()),
               model_.probe);
    }

    CheckTrackBarLabel(window.tbCellSize, window.lbCellSize, QStringLiteral("粗糙值"));
    CheckTrackBarLabel(window.TrackBar2, window.Label5, QStringLiteral("间距值"));
    CheckTrackBarLabel(window.TrackBar3, window.Label6, QStringLiteral("宽屏值"));
    QCOMPARE(window.StatusBar1->Panel(1)->text(), model_.clock);
    // Read from disk after every action, so a page written by an action that should write none is
    // noticed at once.
    QCOMPARE(ReadAll(PagePath()), model_.page);
    QCOMPARE(platform_.clipboard.size(), model_.copies);
    if (!platform_.clipboard.empty()) {
      QCOMPARE(QByteArray::fromStdString(platform_.clipboard.back().html), model_.copiedHtml);
    }
  }

 private:
  // Includes both low and high. Every draw advances random_, so adding, dropping or reordering
  // draws gives a known seed a different run. Another standard library may also turn the same seed
  // into other numbers.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Coin() { return Uniform(0, 1) == 1; }

  QString PagePath() const {
    return QDir(programFolder_.path()).filePath(QStringLiteral("Photo.html"));
  }

  // The choice is queued before the click, because the click asks for the file before it returns.
  // The name changes whether or not the file then loads; the callers record the rest.
  void Choose(const QString& path) {
    platform_.fileChoices = {path};
    window_->btLoad->click();
    model_.fileName = path;
  }

  QString LoadGood() {
    const GoodFile& file =
        inputs_.good[static_cast<std::size_t>(Uniform(0, int(inputs_.good.size()) - 1))];
    Choose(file.path);
    model_.loaded = true;
    model_.caption = file.path;
    model_.picture = &file.picture;
    // The test looks for the leading "load" to decide on a full picture comparison, so the wording
    // matters here, in LoadBad and in Cancel.
    return QStringLiteral("load ") + file.path;
  }

  // Leaves loaded, caption and picture alone: a failed load must keep showing what was there, be
  // it an earlier photo or the startup picture.
  QString LoadBad() {
    const BadFile& file =
        inputs_.bad[static_cast<std::size_t>(Uniform(0, int(inputs_.bad.size()) - 1))];
    Choose(file.path);
    ++model_.messages;
    model_.lastError = file.error;
    return QStringLiteral("load bad ") + file.path;
  }

  QString Cancel() {
    // An empty choice stands for a dismissed dialog. The model stays as it is, so any change in
    // the window is a failure.
    platform_.fileChoices = {std::nullopt};
    window_->btLoad->click();
    return QStringLiteral("cancel the dialog");
  }

  QString MoveTrackBar() {
    QSlider* const bars[] = {window_->tbCellSize, window_->TrackBar2, window_->TrackBar3};
    QSlider* bar = bars[Uniform(0, 2)];
    // Half the moves set the value directly and half go through the key handling. The model keeps
    // no bar values; the checks and expected pages read them from the bars.
    if (Coin()) {
      const int value = Uniform(bar->minimum(), bar->maximum());
      bar->setValue(value);
      return QStringLiteral("set %1 to %2")
          .arg(bar == bars[0] ? "cell size" : "a track bar")
          .arg(value);
    }
    const Qt::Key keys[] = {Qt::Key_Left,     Qt::Key_Right, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End};
    const Qt::Key key = keys[Uniform(0, 5)];
    QTest::keyClick(bar, key);
    return QStringLiteral("key %1 on a track bar").arg(int(key));
  }

  QString Convert() {
    const bool yes = Coin();
    platform_.yesNoAnswers = {yes};
    window_->btConvertToHtml->click();
    // With no photo loaded the button must ask nothing, open nothing and write nothing. Otherwise
    // one question is asked, the page is written whatever the answer, and only Yes opens a URL.
    if (model_.loaded) {
      ++model_.questions;
      model_.openedUrls += yes ? 1 : 0;
      std::ostringstream page;
      mosaiku::WriteHtmlTable(
          *model_.picture,
          {window_->tbCellSize->value(), window_->TrackBar2->value(), window_->TrackBar3->value()},
          page);
      model_.page = QByteArray::fromStdString(page.str());
    }
    return QStringLiteral("convert, answering %1").arg(yes ? "Yes" : "No");
  }

  QString Copy() {
    window_->CopyPageAction->trigger();
    if (model_.loaded) {
      ExpectCopy();
    }
    return QStringLiteral("copy the page");
  }

  // The page of the model's picture at the track bars' settings, as a copy
  // puts it on the clipboard.
  void ExpectCopy() {
    // Called after the copy has happened, with the bars still at the settings it used.
    ++model_.copies;
    std::ostringstream page;
    mosaiku::OstreamSink sink(page);
    mosaiku::WriteLightPage(*model_.picture,
                            {.table = {window_->tbCellSize->value(), window_->TrackBar2->value(),
                                       window_->TrackBar3->value()},
                             .Markup = mosaiku::PageMarkup::Mail},
                            sink);
    // Named because the table below is only a view; the model takes its own copy of the characters
    // before this string goes.
    const std::string written = page.str();
    const std::string_view table = mosaiku::PageBody(written);
    model_.copiedHtml = QByteArray(table.data(), static_cast<qsizetype>(table.size()));
  }

  // A press, some moves and a release, inside the box or a little beyond it.
  QString UseMouse() {
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const Qt::MouseButton button = buttons[Uniform(0, 2)];
    // Events go to the native window, with points mapped from Image1, so that Qt itself decides
    // which widget receives them, as it does for a real mouse.
    QWindow* native = window_->windowHandle();
    const auto at = [this] { return QPoint(Uniform(-20, 400), Uniform(0, 300)); };
    // The press lies within 394 x 279 pixels, while the moves range from -20 to 400 across and 0
    // to 300 down, so a drag can leave that area.
    QPoint point(Uniform(0, 393), Uniform(0, 278));
    QTest::mousePress(native, button, {}, window_->Image1->mapTo(&*window_, point));
    Probe(point);
    const int moves = Uniform(0, 4);
    for (int move = 0; move < moves; ++move) {
      point = at();
      QTest::mouseMove(native, window_->Image1->mapTo(&*window_, point));
      // A press of any button probes, but only a left drag goes on probing; other drags must leave
      // the labels at the pressed point.
      if (button == Qt::LeftButton) {
        Probe(point);
      }
    }
    QTest::mouseRelease(native, button, {}, window_->Image1->mapTo(&*window_, point));
    // The right press opened the picture's menu: dismissed, as with Escape.
    window_->Image1Menu->close();
    // A right drag released over the menu's copy entry chose it, as in any menu.
    if (button == Qt::RightButton && model_.loaded && platform_.clipboard.size() > model_.copies) {
      ExpectCopy();
    }
    return QStringLiteral("button %1 pressed and moved %2 times").arg(int(button)).arg(moves);
  }

  // Takes a point in Image1's coordinates, possibly outside it, and records the colour of the
  // picture's pixel there. Before the first good load the labels must keep their names, so nothing
  // is recorded.
  void Probe(QPoint box) {
    if (!model_.loaded) {
      return;
    }
    const Picture& picture = *model_.picture;
    const QSize size = window_->Image1->size();
    model_.probe = ProbeText(
        picture.Pixel(mosaiku::rules::BoxToPicture(box.x(), picture.Width(), size.width()),
                      mosaiku::rules::BoxToPicture(box.y(), picture.Height(), size.height())));
  }

  QString Tick() {
    platform_.localTime = QTime(Uniform(0, 23), Uniform(0, 59), Uniform(0, 59));
    // Fires the timer's signal directly, so the clock is updated without waiting for real time to
    // pass. The fake time has to be set first.
    QMetaObject::invokeMethod(window_->Timer1, "timeout");
    model_.clock = QString::fromStdString(mosaiku::rules::ClockPanelText(
        mosaiku::ui::TimeOfDayOf(platform_.localTime), platform_.timeSettings));
    return QStringLiteral("timer tick at ") + platform_.localTime.toString();
  }

  QString About() {
    const bool yes = Coin();
    platform_.yesNoAnswers = {yes};
    window_->Button1->click();
    // Counted without looking at loaded: unlike Convert, this button asks its question with or
    // without a photo.
    ++model_.questions;
    model_.openedUrls += yes ? 1 : 0;
    return QStringLiteral("about, answering %1").arg(yes ? "Yes" : "No");
  }

  void CheckTrackBarLabel(const QSlider* bar, const QLabel* label, const QString& caption) {
    const QString withValue = caption + QStringLiteral(": ") + QString::number(bar->value());
    // Away from the minimum the label must carry the value, as in "粗糙值: 12". At the minimum both
    // forms pass, since the value alone does not tell an untouched bar from one moved back.
    if (bar->value() != bar->minimum()) {
      QCOMPARE(label->text(), withValue);
    } else {
      QVERIFY2(label->text() == caption || label->text() == withValue, qPrintable(label->text()));
    }
  }

  std::mt19937 random_;
  const Inputs& inputs_;
  const Picture startupPicture_;
  QTemporaryDir programFolder_;
  // Declared before window_, so it is destroyed after the window that uses it; programFolder_
  // likewise outlives both.
  FakePlatform platform_;
  std::optional<TMainFrm> window_;
  Model model_;
};

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private slots:
  void randomUseKeepsTheWindowConsistent() {
    const std::uint32_t seed = SeedOfThisRun();
    // Made before the Soak, which keeps a reference to it and pointers into it.
    const Inputs inputs;
    Soak soak(seed, inputs);
    if (QTest::currentTestFailed()) {
      return;
    }
    for (int action = 1; action <= kActions; ++action) {
      const QString what = soak.Act();
      QCoreApplication::processEvents();  // queued track-bar notifications
      const bool loadAction =
          what.startsWith(QStringLiteral("load")) || what.startsWith(QStringLiteral("cancel"));
      soak.CheckConsistency(loadAction);
      // A failed check only returns from CheckConsistency, so the loop has to stop itself, at the
      // first action that went wrong.
      if (QTest::currentTestFailed()) {
        qWarning("soak failed with seed %u at action %d: %s (MOSAIKU_SOAK_SEED=%u replays it)",
                 seed, action, qPrintable(what), seed);
        return;
      }
    }
  }
};

MOSAIKU_UI_TEST(SoakTest, Widgets)
#include "SoakTest.moc"
