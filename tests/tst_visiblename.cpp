/*
 * Pins down how visibleName turns the raw bytes of a file name into text that stays on one line.
 * Characters that would break the line or turn its direction come out as a hex escape, while
 * ordinary text passes through. Rows of bytes and expected text go through both visibleName and
 * appendVisibleName. A separate test sets look-alike names side by side and wants a different text
 * for each.
 */
#include "platform/fs/VisibleName.h"

#include <QSet>
#include <QTest>

class TestVisibleName : public QObject
{
    Q_OBJECT
private slots:
    void showsEachEntryOnOneLine_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");

        QTest::newRow("plain") << QByteArray("apple.jpg") << QStringLiteral("apple.jpg");
        // The literal is split because a hex escape takes in every hex digit after it, and the
        // letter a is one. The lone byte FF is not valid UTF-8, so it shows as U+FFFD.
        QTest::newRow("not UTF-8") << QByteArray("\xff"
                                                 "a")
                                   << QStringLiteral("\uFFFDa");
        QTest::newRow("backslashes and braces")
            << QByteArray("\\share\\{x}\\x") << QStringLiteral("\\share\\{x}\\x");
        QTest::newRow("line feed") << QByteArray("a\nb") << QStringLiteral("a\\x{0A}b");
        QTest::newRow("CR LF") << QByteArray("a\r\n") << QStringLiteral("a\\x{0D}\\x{0A}");
        QTest::newRow("tab, escape, DEL")
            << QByteArray("\t\x1b\x7f") << QStringLiteral("\\x{09}\\x{1B}\\x{7F}");
        // C2 85 is the UTF-8 form of U+0085: the escape gives the code point, not the bytes.
        QTest::newRow("C1 next line") << QByteArray("a\xc2\x85") << QStringLiteral("a\\x{85}");
        QTest::newRow("line and paragraph separators")
            << QByteArray("\xe2\x80\xa8\xe2\x80\xa9") << QStringLiteral("\\x{2028}\\x{2029}");
        // A backslash is escaped only where it begins a complete escape text. Left alone, this
        // name would look just like one holding a real line feed.
        QTest::newRow("a name's own escape text")
            << QByteArray("\\x{0A}") << QStringLiteral("\\x{5C}x{0A}");
        // A line feed follows this backslash, not x{, so it stays single in the name and the
        // escape adds its own after it.
        QTest::newRow("a backslash before an escape")
            << QByteArray("\\\n") << QStringLiteral("\\\\x{0A}");
        QTest::newRow("escape text cut short") << QByteArray("a\\x") << QStringLiteral("a\\x");
        QTest::newRow("escape text but for its backslash")
            << QByteArray("x{0A}") << QStringLiteral("x{0A}");
        QTest::newRow("right-to-left override") << QByteArray("invoice\xe2\x80\xae"
                                                              "gpj.exe")
                                                << QStringLiteral("invoice\\x{202E}gpj.exe");
        QTest::newRow("every mark and embedding that turns the text")
            << QByteArray("\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac"
                          "\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9\xd8\x9c")
            << QStringLiteral("\\x{200E}\\x{200F}\\x{202A}\\x{202B}\\x{202C}\\x{202D}"
                              "\\x{2066}\\x{2067}\\x{2068}\\x{2069}\\x{61C}");
        QTest::newRow("Hebrew and Arabic letters stay as they are")
            << QByteArray("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85")
            << QString::fromUtf8(
                   "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
        QTest::newRow("not ASCII, and a line feed")
            << QByteArray("\xc3\xa9\n") << QStringLiteral("\u00e9\\x{0A}");
    }
    void showsEachEntryOnOneLine()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(visibleName(name), shown);

        // Appended after text of its own, a name is shown just the same: the text before
        // it has no part in what the name needs escaped.
        const QString before = QStringLiteral("[+] \\");
        // It ends in a backslash on purpose: with the name x{0A} the line then reads as a whole
        // escape, and the name must still be added unchanged.
        QString line = before;
        appendVisibleName(line, name);
        QCOMPARE(line, before + shown);
    }

    // Two names never look alike, unless they differ only in bytes that are not UTF-8.
    void namesStayApart()
    {
        // By the rows above, the first name shows as a\x{0A}b, so the second, which is that very
        // text, has to show as a\x{5C}x{0A}b.
        const QList<QByteArray> names{"a\nb",
                                      "a\\x{0A}b",
                                      "a\\x{5C}x{0A}b",
                                      "a\\\nb",
                                      "a\\\\nb",
                                      "a\\nb",
                                      "a\xe2\x90\x8a"
                                      "b",
                                      "a\xe2\x80\xae"
                                      "b",
                                      "a\\x{202E}b",
                                      "a\\x{5C}x{202E}b"};
        QSet<QString> shown;
        for (const QByteArray &name : names)
            shown.insert(visibleName(name));
        // A set holds equal texts once, so two names shown alike would make it smaller than the
        // list.
        QCOMPARE(shown.size(), names.size());
    }
};

QTEST_GUILESS_MAIN(TestVisibleName)
#include "tst_visiblename.moc"
