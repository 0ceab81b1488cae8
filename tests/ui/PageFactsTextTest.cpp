#include <QTemporaryDir>
#include <QTest>

#include "FakePlatform.h"
#include "Main.h"
#include "TestImages.h"
#include "UiTestProgram.h"
#include "mosaiku/rules/PageFactsText.h"

using mosaiku::ui::DefaultAnswer;
using mosaiku::ui::TMainFrm;
using namespace mosaiku::ui::testing_support;

class PageFactsTextTest : public QObject {
  Q_OBJECT

 private slots:
  void toolTipFollowsTheLoadAndTheTrackBars() {
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    WriteJpeg(photo, 401, 250, [](int x, int y) { return IndexColor(x, y, 401); });
    FakePlatform platform;
    platform.fileChoices = {photo};
    TMainFrm window(platform);
    // The convert button names the preview from the start; the facts come with a picture.
    QCOMPARE(window.btConvertToHtml->toolTip(),
             QString::fromStdString(mosaiku::rules::PagePreviewHint()));
    QCOMPARE(window.tbCellSize->toolTip(), QString());

    window.btLoad->click();
    QCOMPARE(window.btConvertToHtml->toolTip(),
             QString::fromStdString(mosaiku::rules::PageFactsToolTip(401, 250, {})) +
                 QLatin1Char('\n') + QString::fromStdString(mosaiku::rules::PagePreviewHint()));
    QVERIFY(window.btConvertToHtml->toolTip().startsWith(
        QStringLiteral("401 x 250 photo -> 401 x 250 = 100,250 cells, 3.7 MB\n")));

    window.tbCellSize->setValue(4);
    const QString atFour = QStringLiteral("401 x 250 photo -> 101 x 63 = 6,363 cells, 237 kB");
    QCOMPARE(
        window.btConvertToHtml->toolTip(),
        atFour + QLatin1Char('\n') + QString::fromStdString(mosaiku::rules::PagePreviewHint()));
    QCOMPARE(window.tbCellSize->toolTip(), atFour);
    // Spacing and padding count in the page's bytes, if only by a few digits.
    window.TrackBar2->setValue(3);
    window.TrackBar3->setValue(2);
    QCOMPARE(window.tbCellSize->toolTip(),
             QString::fromStdString(mosaiku::rules::PageFactsToolTip(
                 401, 250, {.CellSize = 4, .Spacing = 3, .Padding = 2})));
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
