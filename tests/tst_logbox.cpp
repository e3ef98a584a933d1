#include "platform/Twips.h"
#include "platform/controls/LogBox.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

// What the view must show for a text: every line break (CR LF, or a lone CR or LF) is
// one break.
static QString shownFor(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Runs "a<text>" (append), "c<n>" (chop), "f" (let the view catch up), "p<n>" (caret).
static void play(LogBox &box, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QString argument = step.mid(1);
        switch (step.at(0).unicode()) {
        case 'a':
            box.append(argument);
            break;
        case 'c':
            box.chop(argument.toLongLong());
            break;
        case 'p':
            box.setCaret(argument.toLongLong());
            break;
        case 'f':
            box.flush();
            break;
        }
    }
}

class TestLogBox : public QObject
{
    Q_OBJECT
private slots:
    void keepsTextAndViewInStep_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QStringList{} << QString();
        QTest::newRow("lines") << QStringList{"aone\r\n", "atwo\r\n", "athree"}
                               << QStringLiteral("one\r\ntwo\r\nthree");
        QTest::newRow("lines shown one by one")
            << QStringList{"aone\r\n", "f", "atwo\r\n", "f", "athree", "f"}
            << QStringLiteral("one\r\ntwo\r\nthree");
        QTest::newRow("run end trims the last break")
            << QStringList{"aline\r\n", "f", "c2"} << QStringLiteral("line");
        QTest::newRow("trim before the view caught up")
            << QStringList{"aline\r\n", "c2", "f"} << QStringLiteral("line");
        QTest::newRow("separator after a trimmed run")
            << QStringList{"afirst\r\n", "f", "c2", "a\r\n\r\n", "f", "asecond\r\n", "c2"}
            << QStringLiteral("first\r\n\r\nsecond");
        QTest::newRow("CR and LF in separate appends")
            << QStringList{"aa\r", "f", "a\nb"} << QStringLiteral("a\r\nb");
        QTest::newRow("chop splits a pair")
            << QStringList{"aa\r\n", "f", "c1", "f"} << QStringLiteral("a\r");
        QTest::newRow("chop splits a pair, then it is mended")
            << QStringList{"aa\r\n", "f", "c1", "f", "a\nb", "f"} << QStringLiteral("a\r\nb");
        QTest::newRow("lone breaks in names") << QStringList{"a[+] x\ny\r\n", "f", "a[+] p\rq\r\n"}
                                              << QStringLiteral("[+] x\ny\r\n[+] p\rq\r\n");
        QTest::newRow("chop reaches into shown text")
            << QStringList{"aabc\r\ndef\r\n", "f", "aghi", "c7", "f"} << QStringLiteral("abc\r\nd");
        QTest::newRow("chop more than there is")
            << QStringList{"aabc", "f", "c10", "f"} << QString();
    }
    void keepsTextAndViewInStep()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        LogBox box;
        play(box, steps);
        QCOMPARE(box.text(), text);
        QCOMPARE(box.length(), text.size());
        box.flush();
        QCOMPARE(box.toPlainText(), shownFor(text));
    }

    void viewCatchesUpOnItsOwn()
    {
        LogBox box;
        box.append(QStringLiteral("one\r\ntwo"));
        QTRY_COMPARE(box.toPlainText(), QStringLiteral("one\ntwo"));
    }

    void placesTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<qsizetype>("column");
        const QString text = QStringLiteral("one\r\ntwo\r\nthree\r\n");
        QTest::newRow("start") << text << qsizetype(0) << qsizetype(0) << qsizetype(0);
        QTest::newRow("end of the last entry")
            << text << text.size() - 2 << qsizetype(2) << qsizetype(5);
        QTest::newRow("inside the second line")
            << text << qsizetype(6) << qsizetype(1) << qsizetype(1);
        QTest::newRow("very end") << text << text.size() << qsizetype(3) << qsizetype(0);
    }
    void placesTheCaret()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, position);
        QFETCH(qsizetype, line);
        QFETCH(qsizetype, column);
        LogBox box;
        box.append(text);
        box.setCaret(position);
        QCOMPARE(box.caret(), position);
        const QTextCursor cursor = box.textCursor();
        QCOMPARE(cursor.blockNumber(), line);
        QCOMPARE(cursor.positionInBlock(), column);
    }

    void caretScrollsTheNewestLineIntoView()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < 500; ++i)
            box.append(QStringLiteral("[+] /src/file%1 => /dest/F/\r\n").arg(i));
        box.setCaret(box.length() - 2);
        box.flush();
        QScrollBar *bar = box.verticalScrollBar();
        QVERIFY(bar->value() > 0);
        const QRect caret = box.cursorRect();
        QVERIFY(caret.top() >= 0);
        QVERIFY(caret.bottom() <= box.viewport()->height());
    }

    void wrapsOnlyAtTheFarMargin()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.lineWrapMode(), QTextEdit::FixedPixelWidth);
        QCOMPARE(box.lineWrapColumnOrWidth(), twipsToPixels(16000, box.logicalDpiX()));
        QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        const QString wide = QStringLiteral("[+] ") + QString(120, u'x') + QStringLiteral(" =>");
        box.append(wide + QStringLiteral("\r\n") + QString(3000, u'y'));
        box.flush();
        box.document()->documentLayout()->documentSize(); // lays the document out
        const QTextBlock first = box.document()->firstBlock();
        QVERIFY(box.fontMetrics().horizontalAdvance(wide) > box.viewport()->width());
        QCOMPARE(first.layout()->lineCount(), 1);
        QVERIFY(first.next().layout()->lineCount() > 1);
        QVERIFY(box.horizontalScrollBar()->maximum() > 0);
    }

    void usesTheLogFont()
    {
        LogBox box;
        QCOMPARE(box.font().family(), QStringLiteral("Terminal"));
        QCOMPARE(box.font().pointSizeF(), 6.0);
        QVERIFY(box.font().bold());
        QCOMPARE(box.font().styleHint(), QFont::Monospace);
    }

    void typingDoesNotChangeTheLog()
    {
        LogBox box;
        box.append(QStringLiteral("kept"));
        box.show();
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("typed"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        box.flush();
        QCOMPARE(box.text(), QStringLiteral("kept"));
        QCOMPARE(box.toPlainText(), QStringLiteral("kept"));
    }

    void holdsAHundredThousandLines()
    {
        LogBox box;
        box.show();
        QString expected;
        for (int i = 0; i < 100000; ++i) {
            const QString line = QStringLiteral("[+] /src/f%1 => /dest/F/\r\n").arg(i);
            box.append(line);
            expected += line;
            box.setCaret(box.length() - 2);
            if (i % 5000 == 0)
                QCoreApplication::processEvents();
        }
        box.chop(2);
        expected.chop(2);
        QCOMPARE(box.text(), expected);
        box.flush();
        QCOMPARE(box.document()->blockCount(), 100000);
        QCOMPARE(box.document()->lastBlock().text(), QStringLiteral("[+] /src/f99999 => /dest/F/"));
    }
};

QTEST_MAIN(TestLogBox)
#include "tst_logbox.moc"
