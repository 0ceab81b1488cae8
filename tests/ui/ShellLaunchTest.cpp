/*
 * Checks that ShellUrl turns a path into a local-file URL and leaves a web address as the URL it
 * already is. Qt Test runs each test once for every row its _data function adds. The file rows
 * must survive the round trip through QUrl unchanged.
 */
#include <QTest>

#include "ShellLaunch.h"
#include "UiTestProgram.h"

using mosaiku::ui::ShellUrl;

class ShellLaunchTest : public QObject {
  Q_OBJECT

 private slots:
  // Paths reach the handler as file URLs that give back the very path, whatever
  // characters it holds; nothing is ever put on a command line.
  void filePathsBecomeFileUrls_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/opt/mosaiku/bin/Photo.html";
    QTest::newRow("spaces") << "/home/ann/My Programs/mosaiku/Photo.html";
    QTest::newRow("quotes and semicolon") << "/tmp/it's \"x\"; rm -rf ~/Photo.html";
    // Parsed as URL text, # would start a fragment and % an escape, so the path would not come
    // back whole.
    QTest::newRow("hash and percent") << "/tmp/50% #1/Photo.html";
    QTest::newRow("Chinese") << "/home/安/照片/Photo.html";
    // The scheme-like text stands inside the path, not at its start, so the row must still count
    // as a file.
    QTest::newRow("a folder named http:") << "/srv/http:/Photo.html";
  }

  void filePathsBecomeFileUrls() {
    QFETCH(QString, path);
    const QUrl url = ShellUrl(path);
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), path);
  }

  void webAddressesStayAsTheyAre_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("https") << "https://example.org/mosaiku/donate";
    QTest::newRow("http with query") << "http://example.org/blog?p=12&lang=zh";
    // QUrl lower-cases the scheme, so the test compares two QUrl values rather than their text.
    QTest::newRow("upper-case scheme") << "HTTPS://EXAMPLE.ORG/";
  }

  void webAddressesStayAsTheyAre() {
    QFETCH(QString, address);
    const QUrl url = ShellUrl(address);
    QVERIFY(!url.isLocalFile());
    QCOMPARE(url, QUrl(address));
  }
};

MOSAIKU_UI_TEST(ShellLaunchTest, None)
#include "ShellLaunchTest.moc"
