/*
 * Drives the log writer through the calls of a run and compares the resulting text character by
 * character, line breaks included. A run goes logRunStart, then the entries, then logSummary, and
 * logCaretToEnd may follow an entry. SiftLog words the text and a LogTarget receives it: StringLog
 * holds it whole, while StreamLog passes it on as bytes to a callback. The tallies are filled in
 * by hand, so the summary is tested apart from the counting of files.
 */
#include "sift/SiftLog.h"
#include "sift/SiftTally.h"
#include "sift/StreamLog.h"
#include "sift/StringLog.h"

#include <QTest>

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data. The class has no fields: a test builds its own target and log, so no text carries over
// from one row to the next.
class TestSiftLog : public QObject
{
    Q_OBJECT
private slots:
    // No logRunStart comes first, so the expected text is one bare entry with its line break.
    void writesEntries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // A bare literal streamed into a row is stored as a QString, which is what both columns
        // hold.
        QTest::newRow("folder") << "folder"
                                << "[+] Folder => /srv/sorted/a\r\n";
        QTest::newRow("placed") << "placed"
                                << "[+] /pics/apple.jpg => /srv/sorted/A/\r\n";
        QTest::newRow("overwritten") << "overwritten"
                                     << "[+] /pics/apple.jpg => /srv/sorted/A/ (overwritten)\r\n";
        QTest::newRow("skipped") << "skipped"
                                 << "[!] /pics/apple.jpg exists => /srv/sorted/A/ (skipped)\r\n";
    }
    void writesEntries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        StringLog target;
        SiftLog log(target);
        const QByteArray source("/pics/apple.jpg");
        const QByteArray folder("/srv/sorted/A/");
        // The row names the call because the calls differ in their arguments. The last branch
        // takes whatever is left, so a new kind without a branch of its own would be logged as
        // skipped.
        if (kind == "folder")
            log.logFolderCreated(QByteArray("/srv/sorted/a"));
        else if (kind == "placed")
            log.logPlaced(source, folder);
        else if (kind == "overwritten")
            log.logOverwritten(source, folder);
        else
            log.logSkipped(source, folder);
        QCOMPARE(target.text(), expected);
    }

    // Guards against filling in the entry with chained QString::arg calls: once the source is in
    // place, the second call would replace the %1 inside that path instead of the folder's own
    // marker.
    void pathsAreWrittenAsGiven()
    {
        StringLog target;
        SiftLog log(target);
        // Texts that look like format placeholders or hold odd characters stay verbatim.
        log.logPlaced(QByteArray("/p/%1 \uFFFD.txt"), QByteArray("/d/%2/"));
        QCOMPARE(target.text(), QStringLiteral("[+] /p/%1 \uFFFD.txt => /d/%2/\r\n"));
    }

    void writesARunThatMovesSkipsAndCreatesAFolder()
    {
        StringLog target;
        SiftLog log(target);
        log.logRunStart();
        log.logFolderCreated(QByteArray("/srv/sorted/a"));
        log.logPlaced(QByteArray("/pics/apple.jpg"), QByteArray("/srv/sorted/A/"));
        log.logCaretToEnd();
        log.logPlaced(QByteArray("/pics/avocado.jpg"), QByteArray("/srv/sorted/A/"));
        log.logCaretToEnd();
        log.logSkipped(QByteArray("/pics/banana.jpg"), QByteArray("/srv/sorted/B/"));
        log.logCaretToEnd();
        // The caret now stands just before the line break of the skipped entry. The check below
        // finds the same place from the text: the start of "(skipped)" plus its 9 characters.
        const qsizetype caretBeforeSummary = target.caret();
        SiftTally tally;
        // These counts repeat the entries above: apple and avocado moved, banana skipped, one
        // folder created.
        tally.moved = 2;
        tally.skipped = 1;
        tally.foldersCreated = 1;
        log.logSummary(tally);

        // The last entry ends in a line break, so the break that opens the summary leaves one
        // empty line. No break follows the last counter, and the spacing before a next run depends
        // on that.
        const QString expected = QStringLiteral("[+] Folder => /srv/sorted/a\r\n"
                                                "[+] /pics/apple.jpg => /srv/sorted/A/\r\n"
                                                "[+] /pics/avocado.jpg => /srv/sorted/A/\r\n"
                                                "[!] /pics/banana.jpg exists => /srv/sorted/B/ "
                                                "(skipped)\r\n"
                                                "\r\n"
                                                "--[Ordwick Summary]--\r\n"
                                                "\r\n"
                                                " Files moved: 2\r\n"
                                                " Files skipped: 1\r\n"
                                                " Folders created: 1");
        QCOMPARE(target.text(), expected);
        // The caret stays at the end of the last entry; the summary does not move it.
        QCOMPARE(target.caret(), expected.indexOf(QStringLiteral("(skipped)")) + 9);
        QCOMPARE(target.caret(), caretBeforeSummary);
    }

    // Traced: "earlier" is 7 characters, the run start adds 4 for two line breaks and the entry is
    // 19, so the length is 30 and the caret stands at 28, before the entry's \r\n.
    void caretGoesBeforeTheLastLineBreak()
    {
        StringLog target(QStringLiteral("earlier"));
        SiftLog log(target);
        log.logRunStart();
        log.logPlaced(QByteArray("/p/x"), QByteArray("/d/X/"));
        log.logCaretToEnd();
        QCOMPARE(target.caret(), target.length() - 2);
        QCOMPARE(target.text().mid(target.caret()), QStringLiteral("\r\n"));
    }

    // One rule gives all four results: logRunStart adds nothing to an empty log and two line
    // breaks to one with text. After a summary, which ends without a break, they make one empty
    // line; after an entry, which ends with one, they make two.
    void separatesRuns_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty log: no separator")
            << QString() << QStringLiteral("[+] /p/x => /d/X/\r\n");
        QTest::newRow("after a finished run: one empty line")
            << QStringLiteral("--[Ordwick Summary]--\r\n\r\n Files moved: 1")
            << QStringLiteral("--[Ordwick Summary]--\r\n\r\n Files moved: 1\r\n\r\n"
                              "[+] /p/x => /d/X/\r\n");
        QTest::newRow("after a failed run: two empty lines")
            << QStringLiteral("[+] /p/w => /d/W/\r\n")
            << QStringLiteral("[+] /p/w => /d/W/\r\n\r\n\r\n[+] /p/x => /d/X/\r\n");
        QTest::newRow("text typed into the box stays in front")
            << QStringLiteral("notes") << QStringLiteral("notes\r\n\r\n[+] /p/x => /d/X/\r\n");
    }
    void separatesRuns()
    {
        QFETCH(QString, before);
        QFETCH(QString, expected);
        StringLog target(before);
        SiftLog log(target);
        log.logRunStart();
        log.logPlaced(QByteArray("/p/x"), QByteArray("/d/X/"));
        QCOMPARE(target.text(), expected);
    }

    // The driver's log, written out as it grows, reads exactly as one held whole: the
    // summary still takes back its last line break, after earlier text or none, over
    // many pieces, and after a run that stopped.
    void streamedLogMatchesAHeldOne_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("summary");
        // The smallest case: the summary's own heading is all there is, and its last line break
        // still has to go.
        QTest::newRow("nothing placed") << QString() << 0 << true;
        QTest::newRow("one entry") << QString() << 1 << true;
        // 5000 entries come to about 134,000 bytes.
        QTest::newRow("many pieces") << QString() << 5000 << true;
        // The accented letter makes the earlier text 10 characters but 11 bytes, so a length
        // counted in bytes would differ from the held log's.
        QTest::newRow("many pieces after earlier text")
            << QStringLiteral("caf\u00e9 notes") << 5000 << true;
        // Without a summary the text keeps the line break of its last entry.
        QTest::newRow("a run that stopped") << QStringLiteral("x") << 3000 << false;
    }
    void streamedLogMatchesAHeldOne()
    {
        QFETCH(QString, earlier);
        QFETCH(int, entries);
        QFETCH(bool, summary);
        StringLog held(earlier);
        // StreamLog is told just the length of the earlier text, in characters, so the bytes it
        // adds must land behind a copy of that text put here first.
        QByteArray written = earlier.toUtf8();
        StreamLog streamed([&](QByteArrayView bytes) { written.append(bytes); }, earlier.size());
        // The held log goes first: when the streamed one is compared with it below, its length is
        // already final. In the first pass that comparison is of the held log with itself.
        for (LogTarget *target :
             {static_cast<LogTarget *>(&held), static_cast<LogTarget *>(&streamed)}) {
            SiftLog log(*target);
            SiftTally tally;
            log.logRunStart();
            for (int i = 0; i < entries; ++i) {
                // The Japanese character is one character but three bytes in UTF-8, so lengths and
                // bytes drift apart with each entry.
                log.logPlaced(QStringLiteral("/p/\u65e5%1").arg(i).toUtf8(),
                              QByteArray("/d/\u65e5/"));
                ++tally.moved;
            }
            if (summary)
                log.logSummary(tally);
            // This comes before the flush, so the length has to count text whether or not it has
            // reached the callback.
            QCOMPARE(target->length(), held.length());
        }
        // Text may still be waiting in the streamed log; without the flush the end could be
        // missing from the bytes compared.
        streamed.flush();
        QCOMPARE(written, held.text().toUtf8());
    }

    // One log object serves both runs. The first start finds the log empty and adds nothing; the
    // second adds the two line breaks. The tally is passed unchanged both times, so both summaries
    // show 1.
    void secondRunFollowsAfterOneEmptyLine()
    {
        StringLog target;
        SiftLog log(target);
        SiftTally tally;
        tally.copied = 1;
        for (int run = 0; run < 2; ++run) {
            log.logRunStart();
            log.logPlaced(QByteArray("/p/x"), QByteArray("/d/X/"));
            log.logCaretToEnd();
            log.logSummary(tally);
        }
        const QString one = QStringLiteral("[+] /p/x => /d/X/\r\n\r\n--[Ordwick Summary]--\r\n\r\n"
                                           " Files copied: 1");
        QCOMPARE(target.text(), one + QStringLiteral("\r\n\r\n") + one);
    }

    void summaryListsOnlyNonZeroCountersInOrder_data()
    {
        QTest::addColumn<qint64>("moved");
        QTest::addColumn<qint64>("copied");
        QTest::addColumn<qint64>("skipped");
        QTest::addColumn<qint64>("overwritten");
        QTest::addColumn<qint64>("folders");
        QTest::addColumn<QString>("lines");
        // The casts are needed: a row value must have exactly its column's type, and a plain 0 is
        // an int.
        QTest::newRow("all zero") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0)
                                  << QString();
        QTest::newRow("all set") << qint64(5) << qint64(4) << qint64(3) << qint64(2) << qint64(1)
                                 << QStringLiteral(" Files moved: 5\r\n Files copied: 4\r\n"
                                                   " Files skipped: 3\r\n"
                                                   " Files overwritten: 2\r\n"
                                                   " Folders created: 1\r\n");
        QTest::newRow("copy with overwrite")
            << qint64(0) << qint64(2) << qint64(0) << qint64(2) << qint64(0)
            << QStringLiteral(" Files copied: 2\r\n Files overwritten: 2\r\n");
        QTest::newRow("skipped only") << qint64(0) << qint64(0) << qint64(7) << qint64(0)
                                      << qint64(0) << QStringLiteral(" Files skipped: 7\r\n");
        // The digits must stay free of separators such as the comma in 100,000.
        QTest::newRow("large counts, no grouping")
            << qint64(100000) << qint64(0) << qint64(0) << qint64(0) << qint64(70000)
            << QStringLiteral(" Files moved: 100000\r\n Folders created: 70000\r\n");
    }
    void summaryListsOnlyNonZeroCountersInOrder()
    {
        QFETCH(qint64, moved);
        QFETCH(qint64, copied);
        QFETCH(qint64, skipped);
        QFETCH(qint64, overwritten);
        QFETCH(qint64, folders);
        QFETCH(QString, lines);
        const QString entry = QStringLiteral("[+] /p/x => /d/X/\r\n");
        StringLog target(entry);
        SiftLog log(target);
        // The values go in by position. If the fields of SiftTally changed order, this could still
        // compile and put the counts on the wrong lines.
        log.logSummary(SiftTally{moved, copied, skipped, overwritten, folders});
        const QString whole = entry + QStringLiteral("\r\n--[Ordwick Summary]--\r\n\r\n") + lines;
        // The expected lines all end in \r\n, and the final one is cut off here. With all counters
        // zero the cut takes one of the two breaks after the heading, so the text ends in the
        // heading and a single break.
        QCOMPARE(target.text(), whole.chopped(2));
    }
};

// Needs no display, as it starts a QCoreApplication. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSiftLog)
#include "tst_siftlog.moc"
