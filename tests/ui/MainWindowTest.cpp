/*
 * Checks the main window against the form's table and its visible behaviour, with a fake platform
 * in place of the desktop. The tests build the FakePlatform first and hand it to the window, so it
 * outlives the window that uses it. They script the platform through its answers, time settings
 * and call hook, act on the window, then read back the questions, messages and opened addresses it
 * recorded. The first show() asks the donation question itself, so counts of questions after it
 * start at 1, and the first scripted answer belongs to that prompt.
 */
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <map>
#include <memory>

#include "DonationPrompt.h"
#include "FakePlatform.h"
#include "Main.h"
#include "ShellLaunch.h"
#include "StartupPicture.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "Utf8Text.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/rules/FormTable.h"

using mosaiku::rules::ControlKind;
using mosaiku::rules::FormControl;
using mosaiku::rules::FormControlRow;
using mosaiku::rules::RegionalTimeSettings;
using mosaiku::ui::DefaultAnswer;
using mosaiku::ui::DonationPageAddress;
using mosaiku::ui::FromUtf8;
using mosaiku::ui::MessageIcon;
using mosaiku::ui::ShellUrl;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

namespace {

// Compared whole, line breaks included, both for the prompt at start and for the one behind
// Button1.
const QString kDonationText = QStringLiteral(
    "本软件是属于免费软件 not useful,but fun\n\n\n\n"
    "如果阁下愿意对『Tavrel』进行捐助\n\n"
    "只需要点击[是]即可到底本人博客获取信息\n\n"
    "以及为什么需要各位捐赠的原因\n\n"
    "所有捐赠的资金全部用于购买域名以及空间所用！\n\n\n\n"
    "点击[否]进入软件或者退出本对话框");

// The widgets that Tab visits, in order, starting at `first`.
QList<QWidget*> TabCycle(QWidget* first) {
  // The focus chain is a ring, so the walk ends when it comes back to the start. The start goes in
  // unchecked and must itself be a tab stop of the window.
  QList<QWidget*> cycle{first};
  for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
    // The chain also links widgets that Tab passes over, such as labels and the window itself.
    // TabFocus is one bit of StrongFocus and WheelFocus too, so masking accepts those policies
    // where an equality test would drop them. The window() test leaves out children that are
    // windows of their own.
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->window() == first->window()) {
      cycle << w;
    }
  }
  return cycle;
}

}  // namespace

// Qt Test runs the private slots in order. A slot whose name ends in _data fills a table, and the
// slot it is named after runs once for each row, here with a fresh platform and window each time.
// A failed QVERIFY or QCOMPARE returns from the function it stands in, so the lines after it do
// not run.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Every row of the form's table made one control of its kind, at its place,
  // with its caption.
  void controlsAreWhereTheFormTablePutsThem_data() {
    QTest::addColumn<int>("control");
    for (const FormControlRow& row : mosaiku::rules::FormTable()) {
      // The name carries the control's number, so a failure points to its row in the form's table.
      const QByteArray name = "control " + QByteArray::number(static_cast<int>(row.control));
      QTest::newRow(name.constData()) << static_cast<int>(row.control);
    }
  }

  void controlsAreWhereTheFormTablePutsThem() {
    QFETCH(int, control);
    const FormControlRow& row = mosaiku::rules::FormRow(static_cast<FormControl>(control));
    FakePlatform platform;
    TMainFrm window(platform);
    QWidget* widget = window.FormWidget(row.control);
    QVERIFY(widget != nullptr);
    const QRect geometry(row.place.left, row.place.top, row.place.width, row.place.height);
    // The window is not shown in this test, so the places must be set by construction alone.
    // geometry() counts from the parent's corner, not from the screen.
    QCOMPARE(widget->geometry(), geometry);
    const QString caption = FromUtf8(row.caption);
    // qobject_cast gives null for a widget of another class, so each case proves the class before
    // it reads any property through the pointer.
    switch (row.kind) {
      case ControlKind::Label: {
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->minimumSize(), geometry.size());  // fixed size
        QCOMPARE(label->maximumSize(), geometry.size());
        break;
      }
      case ControlKind::PushButton: {
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), caption);
        break;
      }
      case ControlKind::TrackBar: {
        auto* trackBar = qobject_cast<QSlider*>(widget);
        QVERIFY(trackBar != nullptr);
        QCOMPARE(trackBar->orientation(), Qt::Horizontal);
        QCOMPARE(trackBar->minimum(), row.range.minimum);
        QCOMPARE(trackBar->maximum(), row.range.maximum);
        // The slider starts at its minimum. The key tests below count from there: one Right takes
        // the cell size from 1 to 2.
        QCOMPARE(trackBar->value(), row.range.minimum);
        QCOMPARE(trackBar->singleStep(), row.range.lineStep);
        QCOMPARE(trackBar->pageStep(), row.range.pageStep);
        QCOMPARE(trackBar->tickInterval(), row.range.tickEvery);
        QVERIFY(trackBar->tickPosition() != QSlider::NoTicks);
        break;
      }
      case ControlKind::Swatch:
        QVERIFY(qobject_cast<mosaiku::ui::ColorSwatch*>(widget) != nullptr);
        break;
      case ControlKind::PictureBox:
        QVERIFY(qobject_cast<mosaiku::ui::PictureBox*>(widget) != nullptr);
        break;
      case ControlKind::StatusBar: {
        auto* status = qobject_cast<mosaiku::ui::StatusBar*>(widget);
        QVERIFY(status != nullptr);
        QCOMPARE(status->Panel(0)->text(), caption);
        break;
      }
    }
  }

  void windowStartsAsTheFormSays() {
    FakePlatform platform;
    TMainFrm window(platform);

    QCOMPARE(window.windowTitle(), QStringLiteral("Mosaiku Ver1.0"));
    const QSize formSize(mosaiku::rules::kFormWidth, mosaiku::rules::kFormHeight);
    QCOMPARE(window.size(), formSize);
    // Equal minimum and maximum sizes keep the user from resizing the form.
    QCOMPARE(window.minimumSize(), formSize);
    QCOMPARE(window.maximumSize(), formSize);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // CustomizeWindowHint switches off the default title bar hints, so that the window gets just
    // the buttons it names.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    QCOMPARE(window.Shape1->Fill(), QColor(Qt::white));
    QCOMPARE(window.Shape1->toolTip(), QStringLiteral("当前颜色值"));
    QCOMPARE(window.Shape1->toolTipDuration(), 2500);
    QVERIFY(window.Timer1->isActive());
    QCOMPARE(window.Timer1->interval(), 1000);
    QVERIFY(!window.Model().Loaded());
    QCOMPARE(window.FileName(), QString());

    window.show();
    QCOMPARE(window.StatusBar1->Panel(0)->text(), QStringLiteral("『Tavrel』"));
    QCOMPARE(window.StatusBar1->Panel(0)->width(), mosaiku::rules::kFirstStatusPanelWidth);
    // QRect::right() is left + width - 1, the last column inside the panel. In a form 400 wide a
    // panel that reaches the edge ends at 399.
    QCOMPARE(window.StatusBar1->Panel(1)->geometry().right(), mosaiku::rules::kFormWidth - 1);
    // The clock's text comes with a timer tick, and no tick has been handled yet.
    QCOMPARE(window.StatusBar1->Panel(1)->text(), QString());
    QList<QWidget*> tabStops;
    for (const FormControl stop : mosaiku::rules::TabOrder()) {
      tabStops << window.FormWidget(stop);
    }
    // Comparing the full ring catches a missing stop, an extra one and a wrong order alike.
    QCOMPARE(TabCycle(tabStops.front()), tabStops);
    QCOMPARE(tabStops.front(), window.btConvertToHtml);
  }

  void startupPictureFillsTheBoxExactly() {
    FakePlatform platform;
    TMainFrm window(platform);
    const mosaiku::Picture startup = mosaiku::ui::DecodeStartupPicture(24);
    // The expected picture comes from the decoder itself, so its size is pinned separately, to 394
    // by 279.
    QCOMPARE(startup.Width(), 394);
    QCOMPARE(startup.Height(), 279);
    QVERIFY(SamePixels(window.Image1->CurrentPicture(), startup));
    // Shown one to one: the painted box is the decoded picture.
    const QImage painted = window.Image1->grab().toImage();
    // The first and last pixels, (0, 0) and (393, 278), would show a shift or a scaling; the other
    // two points lie inside.
    for (const QPoint at : {QPoint(0, 0), QPoint(393, 278), QPoint(200, 140), QPoint(17, 251)}) {
      const mosaiku::TColor c = startup.Pixel(at.x(), at.y());
      // QImage::pixel() gives a QRgb, so the TColor is taken apart by channel and rebuilt in that
      // form before the comparison.
      QCOMPARE(painted.pixel(at), qRgb(mosaiku::RedOf(c), mosaiku::GreenOf(c), mosaiku::BlueOf(c)));
    }
  }

  // The prompt comes first, alone: the window reaches the screen only after it
  // is answered, and a Yes has opened the maker's page by then.
  void startShowsTheDonationPromptBeforeTheWindow_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
  }

  void startShowsTheDonationPromptBeforeTheWindow() {
    QFETCH(bool, answer);
    FakePlatform platform;
    platform.yesNoAnswers = {answer};
    TMainFrm window(platform);
    QStringList onScreenAtEachCall;
    // Notes at each call to the desktop whether the window is on screen. The QWindow is asked
    // because a QWidget already counts as visible during its show event, before the native window
    // appears. A handle not yet created counts as hidden.
    platform.onDesktopCall = [&] {
      const QWindow* handle = window.windowHandle();
      onScreenAtEachCall << ((handle != nullptr && handle->isVisible()) ? "on screen" : "hidden");
    };

    window.show();

    QCOMPARE(platform.questions.size(), 1u);
    QCOMPARE(platform.questions[0].caption, QStringLiteral("捐助『Tavrel』?"));
    QCOMPARE(platform.questions[0].text, kDonationText);
    // Enter goes on into the program, as No does.
    QCOMPARE(platform.questions[0].defaultAnswer, DefaultAnswer::No);
    // A Yes makes two desktop calls, the question and then the launch, and both must find the
    // window hidden. A No makes the question alone.
    if (answer) {
      QCOMPARE(platform.log, (QStringList{"question: 捐助『Tavrel』?",
                                          "open: " + ShellUrl(DonationPageAddress()).toString()}));
      QCOMPARE(onScreenAtEachCall, (QStringList{"hidden", "hidden"}));
    } else {
      QCOMPARE(platform.log, QStringList{"question: 捐助『Tavrel』?"});
      QCOMPARE(onScreenAtEachCall, QStringList{"hidden"});
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(platform.messages.empty());

    // Centred on the primary screen's work area.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack covers integer rounding. In an area 100 wide, whose centre is 49, a frame
    // 51 wide may start at 24 or 25, which puts its own centre at 49 or 50.
    QVERIFY(qAbs(window.frameGeometry().center().x() - work.center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - work.center().y()) <= 1);

    // Showing the window again later does not ask again.
    window.hide();
    window.show();
    QCOMPARE(platform.questions.size(), 1u);
  }

  void aFailingPromptAtStartIsReportedAndTheWindowStillShows() {
    FakePlatform platform;
    platform.yesNoAnswers = {true};
    TMainFrm window(platform);
    bool thrown = false;
    platform.onDesktopCall = [&] {
      // The launch after the Yes fails, once.
      if (!thrown && !platform.questions.empty()) {
        // Set before the throw, so that any later desktop call gets through and the error can be
        // reported.
        thrown = true;
        throw mosaiku::Error("Cannot launch the browser");
      }
    };
    window.show();
    QCOMPARE(platform.messages.size(), 1u);
    QCOMPARE(platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    // The box adds the full stop that the thrown text lacks.
    QCOMPARE(platform.messages[0].text, QStringLiteral("Cannot launch the browser."));
    QCOMPARE(platform.messages[0].icon, MessageIcon::Error);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  }

  // A launch that fails after it was handed over is reported from the event
  // loop in the standard error box; the opener's reason follows the sentence.
  void aFailedLaunchOfTheMakersPageIsReported_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    const QString page = DonationPageAddress();
    const QString opening = "Cannot open \"" + page + "\" in the browser.";
    QTest::newRow("no reason") << "" << opening;
    // The reason follows after a space and gets a full stop of its own: "no handler" becomes " no
    // handler.". In the next row the reason ends in a quotation mark and stays without one.
    QTest::newRow("a reason") << "no handler" << opening + " no handler.";
    QTest::newRow("xdg-open's words")
        << "xdg-open: no method available for opening '" + page + "'"
        << opening + " xdg-open: no method available for opening '" + page + "'";
  }

  void aFailedLaunchOfTheMakersPageIsReported() {
    QFETCH(QString, reason);
    QFETCH(QString, text);
    FakePlatform platform;
    // The No answers the prompt that show() asks, the Yes the one from Button1. Only the second
    // starts a launch, hence the single failure callback below.
    platform.yesNoAnswers = {false, true};
    TMainFrm window(platform);
    window.show();
    window.Button1->click();
    QCOMPARE(platform.launchFailures.size(), 1u);
    QVERIFY(platform.messages.empty());  // nothing is awaited
    // The test plays the opener here: it calls the kept callback with the reason, and the box must
    // have been shown by the time the call returns.
    platform.launchFailures[0](reason);
    QCOMPARE(platform.messages.size(), 1u);
    QCOMPARE(platform.messages[0].caption, QStringLiteral("Mosaiku V1.0"));
    QCOMPARE(platform.messages[0].text, text);
    QCOMPARE(platform.messages[0].icon, MessageIcon::Error);
  }

  // Qt reads "[*]" in a caption as its "modified" mark; a path shows whole.
  void captionShowsThePathExactly_data() {
    QTest::addColumn<QString>("path");
    // Covers the mark alone, repeated, nested and incomplete. Qt reads a doubled mark as one
    // literal "[*]" and an odd one left over as the place for the star, so three in a row, passed
    // on as they are, would show as one.
    for (const char* path : {"/p/a[*]b.jpg", "/p/[*].jpg", "/p/[*][*][*].jpg", "/p/[[*]*].jpg",
                             "/p/x[*", "/p/*]x.jpg", "/p/plain.jpg"}) {
      QTest::newRow(path) << QString(path);
    }
  }

  void captionShowsThePathExactly() {
    QFETCH(QString, path);
    FakePlatform platform;
    TMainFrm window(platform);
    window.show();
    window.ShowLoadedPicture(DistinctPicture(39, 41), path);
    // The native window's title is what remains after Qt has handled the marks; windowTitle()
    // would return the text as it was set. The handle exists because the window was shown first.
    QCOMPARE(window.windowHandle()->title(), path);
    // In the modified state a mark left in the caption would turn into "*", while in the plain
    // state it would vanish, so both states are compared.
    window.setWindowModified(true);
    QCOMPARE(window.windowHandle()->title(), path);
  }

  void aboutButtonAsksAgain() {
    FakePlatform platform;
    platform.yesNoAnswers = {false, true};
    TMainFrm window(platform);
    window.show();
    window.Button1->click();
    QCOMPARE(platform.questions.size(), 2u);
    QCOMPARE(platform.questions[1].text, kDonationText);
    // One address only: the No at start opened nothing.
    QCOMPARE(platform.openedUrls, std::vector<QUrl>{ShellUrl(DonationPageAddress())});
  }

  void altKeysConvertAndPrompt() {
    FakePlatform platform;
    QTemporaryDir folder;
    platform.executableFolder = folder.path();
    TMainFrm window(platform);
    window.show();
    window.activateWindow();
    // Shortcuts go to the active window, so the keys have to wait until this one is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.ShowLoadedPicture(DistinctPicture(39, 41), QStringLiteral("/pictures/a.jpg"));

    // A mnemonic presses its button visibly, so the click comes a moment later.
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::AltModifier);
    // QTRY_COMPARE turns the event loop until the count is reached: 2 is the prompt at start plus
    // this one, and the export's question below makes 3.
    QTRY_COMPARE(platform.questions.size(), 2u);
    QCOMPARE(platform.questions.back().caption, QStringLiteral("捐助『Tavrel』?"));

    QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE(platform.questions.size(), 3u);
    QCOMPARE(platform.questions.back().caption, QStringLiteral("Brownser?"));
    // Enter accepts here, unlike in the donation prompt, where it means No.
    QCOMPARE(platform.questions.back().defaultAnswer, DefaultAnswer::Yes);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Photo.html"))));
  }

  // Every notification sets the label from the position, also at the ends
  // where a key leaves the position as it was.
  void trackBarLabelsShowTheirPosition_data() {
    // The sliders go by name because no window exists yet when the table is filled; the test looks
    // the names up in its own window.
    QTest::addColumn<QString>("trackBar");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("label");
    using K = QList<int>;
    QTest::newRow("cell size to its right end") << "tbCellSize" << K{Qt::Key_End} << "粗糙值: 50";
    // With the value unchanged QSlider does not emit valueChanged, so a handler tied to that
    // signal alone would not run for the rows that press a key at an end.
    QTest::newRow("cell size at its left end") << "tbCellSize" << K{Qt::Key_Home} << "粗糙值: 1";
    QTest::newRow("cell size arrow steps 1") << "tbCellSize" << K{Qt::Key_Right} << "粗糙值: 2";
    // Two page steps from the minimum: 1 + 2 + 2 = 5.
    QTest::newRow("cell size page steps 2")
        << "tbCellSize" << K{Qt::Key_PageUp, Qt::Key_PageUp} << "粗糙值: 5";
    QTest::newRow("spacing at its left end") << "TrackBar2" << K{Qt::Key_Left} << "间距值: 0";
    QTest::newRow("spacing to its right end") << "TrackBar2" << K{Qt::Key_End} << "间距值: 10";
    // End goes to 10, and Right then has nowhere to go, so the label must still read 10.
    QTest::newRow("padding past its right end")
        << "TrackBar3" << K{Qt::Key_End, Qt::Key_Right} << "宽屏值: 10";
    QTest::newRow("padding page down at 0") << "TrackBar3" << K{Qt::Key_PageDown} << "宽屏值: 0";
  }

  void trackBarLabelsShowTheirPosition() {
    QFETCH(QString, trackBar);
    QFETCH(QList<int>, keys);
    QFETCH(QString, label);
    FakePlatform platform;
    TMainFrm window(platform);
    const std::map<QString, std::pair<QSlider*, QLabel*>> pairs = {
        {"tbCellSize", {window.tbCellSize, window.lbCellSize}},
        {"TrackBar2", {window.TrackBar2, window.Label5}},
        {"TrackBar3", {window.TrackBar3, window.Label6}}};
    // at() throws on a name the map lacks, so a misspelt row fails instead of testing nothing.
    const auto [slider, caption] = pairs.at(trackBar);
    for (const int key : keys) {
      // The key is sent straight to the slider, so the window needs neither focus nor to be shown.
      QTest::keyClick(slider, static_cast<Qt::Key>(key));
    }
    QCoreApplication::processEvents();
    QCOMPARE(caption->text(), label);
  }

  void clockFollowsTheRegionalSettings() {
    FakePlatform platform;
    RegionalTimeSettings us;
    us.LeadingZero = false;
    us.TwelveHour = true;
    platform.timeSettings = us;
    // The 999 milliseconds must be dropped: rounding would show 08 seconds instead of 07. In the
    // twelve-hour form 14 becomes 2 PM, without a leading zero.
    platform.localTime = QTime(14, 5, 7, 999);
    TMainFrm window(platform);

    // The tick handler is called directly, so the test does not wait for the timer.
    window.Timer1Timer();
    QCOMPARE(window.StatusBar1->Panel(1)->text(), QStringLiteral("系统时间：2:05:07 PM"));

    // A changed locale is read when the change is announced, not before.
    platform.timeSettings = RegionalTimeSettings{.Separator = "."};
    window.Timer1Timer();
    QCOMPARE(window.StatusBar1->Panel(1)->text(), QStringLiteral("系统时间：2:05:07 PM"));
    QEvent localeChange(QEvent::LocaleChange);
    // sendEvent() returns after the window has handled the event. The next tick then writes the
    // time with the new settings: the separator is a point, and the hour is back to 14 because
    // TwelveHour is no longer set.
    QCoreApplication::sendEvent(&window, &localeChange);
    window.Timer1Timer();
    QCOMPARE(window.StatusBar1->Panel(1)->text(), QStringLiteral("系统时间：14.05.07"));
  }
};

MOSAIKU_UI_TEST(MainWindowTest, Widgets)
#include "MainWindowTest.moc"
