/*
 * A table-driven check of how a number in brackets is put into a file name when the plain name is
 * not to be used as it is. Each row gives a name, a number and the name expected back, and the one
 * test function asks for exact equality. Names are byte arrays, so no text conversion can alter
 * them on the way.
 */
#include "platform/fs/NumberedName.h"

#include <QTest>

class TestNumberedName : public QObject
{
    Q_OBJECT
private slots:
    void putsTheNumberBeforeTheExtension_data();
    void putsTheNumberBeforeTheExtension();
};

void TestNumberedName::putsTheNumberBeforeTheExtension_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("numbered");
    QTest::newRow("plain extension") << QByteArray("photo.jpg") << 1 << QByteArray("photo (1).jpg");
    QTest::newRow("second number") << QByteArray("photo.jpg") << 2 << QByteArray("photo (2).jpg");
    QTest::newRow("no extension") << QByteArray("README") << 1 << QByteArray("README (1)");
    QTest::newRow("hidden name") << QByteArray(".bashrc") << 1 << QByteArray(".bashrc (1)");
    QTest::newRow("hidden name with an extension")
        << QByteArray(".config.json") << 3 << QByteArray(".config (3).json");
    QTest::newRow("compressed tar archive")
        << QByteArray("a.tar.gz") << 1 << QByteArray("a (1).tar.gz");
    QTest::newRow("plain tar archive") << QByteArray("a.tar") << 1 << QByteArray("a (1).tar");
    // Were both endings taken off here, as for "a.tar.gz", no name would be left before the
    // number, so just ".gz" counts as the extension.
    QTest::newRow("hidden tar archive") << QByteArray(".tar.gz") << 1 << QByteArray(".tar (1).gz");
    QTest::newRow("other runs of dots count the last extension")
        << QByteArray("report.v2.pdf") << 1 << QByteArray("report.v2 (1).pdf");
    // The last dot alone counts as the extension, so the number goes before it and the dot stays
    // last.
    QTest::newRow("trailing dot") << QByteArray("notes.") << 1 << QByteArray("notes (1).");
    QTest::newRow("dots only") << QByteArray("...") << 1 << QByteArray("... (1)");
    QTest::newRow("a number of its own stays the name's")
        << QByteArray("Part (2).txt") << 1 << QByteArray("Part (2) (1).txt");
    QTest::newRow("beyond nine") << QByteArray("a.txt") << 12 << QByteArray("a (12).txt");
    // Neither part is valid UTF-8. The expected name holds the same bytes, with " (1)" put in
    // before the dot.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe.t\xe9xt") << 1
                               << QByteArray("\xff\xfe (1).t\xe9xt");
    QTest::newRow("multi-byte letters") << QByteArray("été.txt") << 1 << QByteArray("été (1).txt");
}

void TestNumberedName::putsTheNumberBeforeTheExtension()
{
    QFETCH(QByteArray, name);
    QFETCH(int, number);
    QFETCH(QByteArray, numbered);
    QCOMPARE(NumberedName::numbered(name, number), numbered);
}

QTEST_GUILESS_MAIN(TestNumberedName)
#include "tst_numberedname.moc"
