#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "MessageBoxes.h"
#include "Platform.h"
#include "QtPlatform.h"
#include "UiTestProgram.h"
#include "WindowProgram.h"

using mosaiku::ui::CaptionRoomWidth;
using mosaiku::ui::CreateMessageBox;

// The real message boxes and the open dialog's filters, without running a
// modal loop: the boxes are shown and looked at, never executed.
class DesktopBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  // Text that looks like markup is shown as the characters it is.
  void boxesShowPlainText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("bold file name") << "Cannot open file \"/p/<b>x</b>.jpg\". No such file.";
    QTest::newRow("entity") << "a &amp; b";
    QTest::newRow("line breaks stay lines") << "one\ntwo";
  }

  void boxesShowPlainText() {
    QFETCH(QString, text);
    for (const auto buttons : {QMessageBox::StandardButtons(QMessageBox::Ok),
                               QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)}) {
      auto box = CreateMessageBox(nullptr, QMessageBox::Critical, "Mosaiku V1.0", text, buttons);
      QCOMPARE(box->textFormat(), Qt::PlainText);
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QVERIFY(label != nullptr);
      QCOMPARE(label->textFormat(), Qt::PlainText);
      QCOMPARE(label->text(), text);
    }
  }

  // A short error leaves the box as wide as its caption needs, and a long one
  // still wraps as before.
  void boxesAreWideEnoughForTheirCaption() {
    const QString caption = QStringLiteral("Mosaiku V1.0");
    const int room = CaptionRoomWidth(caption);
    QVERIFY(room > QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 100);
    for (const QString& text : {QStringLiteral("A."), QStringLiteral("JPEG error #53.")}) {
      auto box = CreateMessageBox(nullptr, QMessageBox::Critical, caption, text, QMessageBox::Ok);
      box->show();
      QVERIFY2(box->width() >= room, qPrintable(QString::number(box->width())));
      box->hide();
    }
    const QString longText = QString(QStringLiteral("word ")).repeated(200);
    auto box = CreateMessageBox(nullptr, QMessageBox::Critical, caption, longText, QMessageBox::Ok);
    box->show();
    QVERIFY(box->width() < 1200);
  }

  // The donation prompt comes while the window is being shown, before it is
  // on screen: the box stands alone, centred on the screen, not on a window
  // that has no place yet. Once the window is on screen, boxes centre on it.
  void boxesCentreOnTheScreenUntilTheirOwnerIsShown() {
    QWidget owner;
    owner.resize(576, 305);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    owner.move(screen.topLeft() + QPoint(5, 5));
    const auto shown = [&] {
      auto box = CreateMessageBox(&owner, QMessageBox::NoIcon, QStringLiteral("Brownser?"),
                                  QStringLiteral("Are you want to Browser Photo.htm?"),
                                  QMessageBox::Yes | QMessageBox::No);
      box->show();
      return box;
    };

    const auto early = shown();
    QCOMPARE(early->parentWidget(), nullptr);
    QVERIFY2((early->geometry().center() - screen.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2").arg(early->x()).arg(early->y())));
    early->hide();

    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const auto later = shown();
    QCOMPARE(later->parentWidget(), &owner);
    QVERIFY((later->geometry().center() - owner.geometry().center()).manhattanLength() <= 2);
  }

  // With Qt's translations for Chinese, the standard buttons speak Chinese
  // while the program's own texts stay as written.
  void standardButtonsFollowTheLocale() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_zh_CN.qm"))) {
      QSKIP("Qt's translations are not installed (Debian: qt6-translations-l10n)");
    }
    QVERIFY(mosaiku::ui::InstallQtTranslations(*QCoreApplication::instance(),
                                               QLocale(QLocale::Chinese, QLocale::China)));
    auto box = CreateMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("Brownser?"),
                                QStringLiteral("Are you want to Browser Photo.htm?"),
                                QMessageBox::Yes | QMessageBox::No);
    QVERIFY(box->button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
    QVERIFY(box->button(QMessageBox::No)->text().contains(QStringLiteral("否")));
    QCOMPARE(box->text(), QStringLiteral("Are you want to Browser Photo.htm?"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Brownser?"));
  }

  void noTranslationsForAnUnknownLocale() {
    QVERIFY(
        !mosaiku::ui::InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Zulu)));
  }

  // The first filter keeps its old name and takes every JPEG ending in any
  // case; PNG, WebP, HEIF and GIF follow, then everything. The dialog shows the names.
  void openDialogFilters() {
    const QList<mosaiku::ui::FileFilter> filters = mosaiku::ui::PictureFileFilters();
    QStringList names;
    for (const auto& filter : filters) {
      names << filter.Text;
    }
    QCOMPARE(names, (QStringList{"jpeg( *.jpg)", "png( *.png)", "webp( *.webp)", "heic( *.heic)",
                                 "gif( *.gif)", "All files (*)"}));
    QCOMPARE(mosaiku::ui::DialogNameFilters(filters).front(),
             filters.front().Text + " (" + filters.front().Patterns + ")");
    QCOMPARE(mosaiku::ui::DialogNameFilters(filters).back(), QStringLiteral("All files (*) (*)"));
  }

  // A typed name that does not exist is taken, on every desktop, and reaches
  // the load, whose error box says so.
  void openDialogTakesANameThatDoesNotExist() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("不在 here.jpg"));
    mosaiku::ui::OpenDialogSettings settings;
    settings.FileName = missing;
    const auto dialog = mosaiku::ui::MakeOpenDialog(nullptr, settings);
    // The desktops' own open dialogs (GTK's, the portal's) take existing files only.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->show();
    static_cast<QDialog*>(dialog.get())->accept();  // Open, as the dialog's button does
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->selectedFiles(), QStringList{missing});
  }

  void filterPatternsMatchEveryCase_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    const QList<std::pair<const char*, bool>> jpeg = {
        {"a.jpg", true},  {"B.JPG", true},   {"c.Jpeg", true}, {"d.jpe", true},
        {"e.JFIF", true}, {"f.jfif", true},  {"g.png", false}, {"h.jpg.txt", false},
        {"jpg", false},   {"i.jpegx", false}};
    for (const auto& [name, matches] : jpeg) {
      QTest::addRow("jpeg %s", name) << 0 << QString(name) << matches;
    }
    QTest::newRow("png") << 1 << "a.PnG" << true;
    QTest::newRow("png not jpg") << 1 << "a.jpg" << false;
    QTest::newRow("webp") << 2 << "a.WEBP" << true;
    for (const char* name : {"a.heic", "b.HEIF", "c.Hif", "d.avif"}) {
      QTest::addRow("heif %s", name) << 3 << QString(name) << true;
    }
    QTest::newRow("heif not webp") << 3 << "a.webp" << false;
    QTest::newRow("gif") << 4 << "a.Gif" << true;
    QTest::newRow("gif not png") << 4 << "a.png" << false;
    QTest::newRow("all files") << 5 << "README" << true;
  }

  void filterPatternsMatchEveryCase() {
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    bool matched = false;
    const QString patterns = mosaiku::ui::PictureFileFilters().at(filter).Patterns;
    for (const QString& pattern : patterns.split(QLatin1Char(' '))) {
      // Case-sensitive on purpose: the patterns must not rely on the dialog.
      const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern));
      matched = matched || expression.match(name).hasMatch();
    }
    QCOMPARE(matched, matches);
  }
};

MOSAIKU_UI_TEST(DesktopBoxesTest, Widgets)
#include "DesktopBoxesTest.moc"
