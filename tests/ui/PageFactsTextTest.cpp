/*
 * Checks the texts that tell how many cells and bytes a picture's page will have, and the places
 * where the window shows them. A table of sizes and settings first pins the wording and rounding
 * of the tooltip and of the line added to the question. The window tests then load a picture just
 * above the limit of 100,000 cells and move the track bars, to see the tooltips, the question and
 * its default answer follow.
 */
#include <QTemporaryDir>
#include <QTest>

#include "FakePlatform.h"
#include "Main.h"
#include "PageFactsText.h"
#include "TestImages.h"
#include "UiTestProgram.h"

using mosaiku::TableSettings;
using mosaiku::ui::DefaultAnswer;
using mosaiku::ui::LargePageLine;
using mosaiku::ui::PageFactsToolTip;
using mosaiku::ui::PagePreviewHint;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

// Lets the settings serve as a test data column. The macro specialises a Qt template, so it stands
// at global scope with the full type name.
Q_DECLARE_METATYPE(mosaiku::TableSettings)

class PageFactsTextTest : public QObject {
  Q_OBJECT

 private slots:
  void texts_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<TableSettings>("settings");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("questionLine");  // with its leading line feed

    // 3840 / 10 by 2400 / 10 is 384 x 240 = 92,160 cells, below the limit, so there is no advice
    // and no extra line in the question.
    QTest::newRow("photo at cell size 10")
        << 3840 << 2400 << TableSettings{.CellSize = 10}
        << QStringLiteral("3840 x 2400 photo -> 384 x 240 = 92,160 cells, 3.5 MB") << QString();
    // The size advised is the smallest that gets under the limit: 9 would give 427 x 267 = 114,009
    // cells, while 10 gives 92,160.
    QTest::newRow("photo at cell size 1")
        << 3840 << 2400 << TableSettings{}
        << QStringLiteral(
               "3840 x 2400 photo -> 3840 x 2400 = 9,216,000 cells, 341 MB\n"
               "A large page: browsers take minutes to draw more than about 100,000 cells. Cell "
               "size 10 gives 92,160.")
        << QStringLiteral(
               "\nThe page has 9,216,000 cells (341 MB): browsers take minutes to draw more than "
               "about 100,000. Cell size 10 gives 92,160.");
    // The limit itself does not count as large; the warning starts above 100,000.
    QTest::newRow("exactly 100,000 cells")
        << 400 << 250 << TableSettings{.CellSize = 1, .Spacing = 10, .Padding = 10}
        << QStringLiteral("400 x 250 photo -> 400 x 250 = 100,000 cells, 3.7 MB") << QString();
    // Even the coarsest size leaves 1310 x 1310 cells, so the wording changes from advice to "Even
    // cell size 50".
    QTest::newRow("too many even at cell size 50")
        << 65500 << 65500 << TableSettings{.CellSize = 50}
        << QStringLiteral(
               "65500 x 65500 photo -> 1310 x 1310 = 1,716,100 cells, 65 MB\n"
               "A large page: browsers take minutes to draw more than about 100,000 cells. Even "
               "cell size 50 gives 1,716,100.")
        << QStringLiteral(
               "\nThe page has 1,716,100 cells (65 MB): browsers take minutes to draw more than "
               "about 100,000. Even cell size 50 gives 1,716,100.");
    // A picture smaller than one cell still makes one, as the division rounds up, and the noun
    // turns singular.
    QTest::newRow("one pixel") << 1 << 1 << TableSettings{.CellSize = 50}
                               << QStringLiteral("1 x 1 photo -> 1 x 1 = 1 cell, 187 bytes")
                               << QString();
  }

  void texts() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(TableSettings, settings);
    QFETCH(QString, toolTip);
    QFETCH(QString, questionLine);
    QCOMPARE(PageFactsToolTip(width, height, settings), toolTip);
    QCOMPARE(LargePageLine(width, height, settings), questionLine);
  }

  void toolTipFollowsTheLoadAndTheTrackBars() {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    // 401 x 250 is 100,250 cells, just past the limit, so a small change of cell size moves the
    // page to the other side.
    WriteJpeg(photo, 401, 250, [](int x, int y) { return IndexColor(x, y, 401); });
    FakePlatform platform;
    platform.fileChoices = {photo};
    TMainFrm window(platform);
    // The convert button names the preview from the start; the facts come with a picture.
    QCOMPARE(window.btConvertToHtml->toolTip(), PagePreviewHint());
    QCOMPARE(window.tbCellSize->toolTip(), QString());

    window.btLoad->click();
    QCOMPARE(window.btConvertToHtml->toolTip(),
             PageFactsToolTip(401, 250, {}) + QLatin1Char('\n') + PagePreviewHint());
    // Spelled out as well, because the comparison above takes its expected text from the function
    // under test.
    QVERIFY(window.btConvertToHtml->toolTip().startsWith(
        QStringLiteral("401 x 250 photo -> 401 x 250 = 100,250 cells, 3.7 MB\n")));

    // Partial cells at the edges count: 401 / 4 rounds up to 101 and 250 / 4 to 63, which makes
    // 6,363.
    window.tbCellSize->setValue(4);
    const QString atFour = QStringLiteral("401 x 250 photo -> 101 x 63 = 6,363 cells, 237 kB");
    QCOMPARE(window.btConvertToHtml->toolTip(), atFour + QLatin1Char('\n') + PagePreviewHint());
    // The track bar shows the facts alone, without the preview hint that the button adds.
    QCOMPARE(window.tbCellSize->toolTip(), atFour);
    // Spacing and padding count in the page's bytes, if only by a few digits.
    window.TrackBar2->setValue(3);
    window.TrackBar3->setValue(2);
    QCOMPARE(window.tbCellSize->toolTip(),
             PageFactsToolTip(401, 250, {.CellSize = 4, .Spacing = 3, .Padding = 2}));
  }

  // The question after a large page carries the line beneath the path and
  // has No as its default button; a small page's question is as before.
  void questionAfterTheExport() {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    WriteJpeg(photo, 401, 250, [](int x, int y) { return IndexColor(x, y, 401); });
    FakePlatform platform;
    // Sends the exported page into the temporary folder, where the question's path is expected.
    platform.executableFolder = folder.path();
    platform.fileChoices = {photo};
    TMainFrm window(platform);
    window.btLoad->click();
    window.btConvertToHtml->click();
    // At size 2 the page has 201 x 125 = 25,125 cells, the figure advised in the first question,
    // so the second export is a small page.
    window.tbCellSize->setValue(2);
    window.btConvertToHtml->click();

    const QString start = QStringLiteral("Are you want to Browser Photo.htm?\n") +
                          folder.filePath(QStringLiteral("Photo.html"));
    // The window is not shown here, so the prompt at the start does not come and both questions
    // belong to the exports.
    QCOMPARE(platform.questions.size(), 2u);
    QCOMPARE(platform.questions[0].caption, QStringLiteral("Brownser?"));
    QCOMPARE(
        platform.questions[0].text,
        start + QStringLiteral("\nThe page has 100,250 cells (3.7 MB): browsers take minutes to "
                               "draw more than about 100,000. Cell size 2 gives 25,125."));
    QCOMPARE(platform.questions[1].text, start);
    // Enter answers No after a large page, Yes after a small one.
    QCOMPARE(platform.questions[0].defaultAnswer, DefaultAnswer::No);
    QCOMPARE(platform.questions[1].defaultAnswer, DefaultAnswer::Yes);
    QVERIFY(platform.messages.empty());
  }
};

MOSAIKU_UI_TEST(PageFactsTextTest, Widgets)
#include "PageFactsTextTest.moc"
