/*
 * Drives a LogBox with appends, chops, caret moves and real key and mouse events, and compares the
 * text it holds with the lines it shows. The two count differently: text, length, caret and
 * selection positions take CR LF as two characters, while shown lines and selected text have one
 * break there. Short scripts run by play() cover the text itself; the later tests show the box at
 * a fixed size and wait until it is exposed before they check scrolling, wrapping or the mouse.
 */
#include "platform/controls/LogBox.h"
#include "platform/window/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// What the view must show for a text: every line break (CR LF, or a lone CR or LF) is
// one break.
static QString shownFor(QString text)
{
    // Pairs must go first. With the order reversed, "a\r\nb" would become "a\n\nb" and show an
    // empty line too many.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The lines the box shows, joined by LF.
static QString shownLines(const LogBox &box)
{
    QStringList lines;
    // A text that ends in a break has an empty last line, so the joined result ends in LF just as
    // shownFor's does.
    for (qsizetype i = 0; i < box.lineCount(); ++i)
        lines << box.lineText(i);
    return lines.join(u'\n');
}

// Runs "a<text>" (append), "c<n>" (chop), "f" (check the lines shown so far), "p<n>"
// (caret).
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
            // The lines are held against the box's own text at this point, so a view that falls
            // out of step is caught at the step where it happens. A failure returns from play()
            // alone; the caller has to look for it.
            QCOMPARE(shownLines(box), shownFor(box.text()));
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
        // Here the lines are read before the chop, in the next row after it; both must end as
        // "line" with no empty line below.
        QTest::newRow("run end trims the last break")
            << QStringList{"aline\r\n", "f", "c2"} << QStringLiteral("line");
        QTest::newRow("trim before the view caught up")
            << QStringList{"aline\r\n", "c2", "f"} << QStringLiteral("line");
        QTest::newRow("separator after a trimmed run")
            << QStringList{"afirst\r\n", "f", "c2", "a\r\n\r\n", "f", "asecond\r\n", "c2"}
            << QStringLiteral("first\r\n\r\nsecond");
        // The lone CR already shows as a break when the LF arrives. The two must then merge into
        // one break, giving the lines "a" and "b" with nothing between.
        QTest::newRow("CR and LF in separate appends")
            << QStringList{"aa\r", "f", "a\nb"} << QStringLiteral("a\r\nb");
        // What remains of the pair is a CR, which still counts as a break, so an empty second line
        // stays.
        QTest::newRow("chop splits a pair")
            << QStringList{"aa\r\n", "f", "c1", "f"} << QStringLiteral("a\r");
        QTest::newRow("chop splits a pair, then it is mended")
            << QStringList{"aa\r\n", "f", "c1", "f", "a\nb", "f"} << QStringLiteral("a\r\nb");
        // Breaks inside a name split the shown line, yet the text must keep them as they came, not
        // turned into CR LF.
        QTest::newRow("lone breaks in names") << QStringList{"a[+] x\ny\r\n", "f", "a[+] p\rq\r\n"}
                                              << QStringLiteral("[+] x\ny\r\n[+] p\rq\r\n");
        // The text is 13 characters long before the chop. Taking 7 removes "ghi", the last CR LF
        // and "ef", which leaves the 6 of "abc\r\nd".
        QTest::newRow("chop reaches into shown text")
            << QStringList{"aabc\r\ndef\r\n", "f", "aghi", "c7", "f"} << QStringLiteral("abc\r\nd");
        // Chopping 10 from 3 characters must empty the box, not run below zero.
        QTest::newRow("chop more than there is")
            << QStringList{"aabc", "f", "c10", "f"} << QString();

        // The text is kept in blocks of 4096 characters and read in pieces of 65536.
        const QString x4095(4095, u'x');
        const QString wide = QString(3000, QChar(0x0436)) + QStringLiteral("\r\n");
        // Outside the basic plane, so it is two QChars; after x4095 its halves fall into different
        // blocks.
        const QString pair = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("CR LF across a block's end")
            << QStringList{"a" + x4095 + "\r", "f", "a\n" + x4095 + "\r\n", "f"}
            << x4095 + "\r\n" + x4095 + "\r\n";
        QTest::newRow("a surrogate pair at a block's end")
            << QStringList{"a" + x4095 + pair + "y", "f"} << x4095 + pair + "y";
        // Neither may be altered: a conversion that checks its input would replace the lone
        // surrogate, and one that looks for a byte order mark could drop U+FEFF.
        QTest::newRow("a surrogate on its own, and a mark that reads as a byte order mark")
            << QStringList{"a" + x4095 + "\r\n" + QChar(0xD800) + "y" + x4095 + QChar(0xFEFF) +
                               x4095,
                           "f"}
            << x4095 + "\r\n" + QChar(0xD800) + "y" + x4095 + QChar(0xFEFF) + x4095;
        // Three lines of 3002 make 9006 characters. After the chop 4006 are left, ending 1004
        // characters into the second line, where "end" is then added.
        QTest::newRow("lines beyond ASCII over several blocks, then chopped back across them")
            << QStringList{"a" + wide + wide + wide, "f", "c5000", "f", "aend", "f"}
            << (wide + wide + wide).chopped(5000) + "end";
        QTest::newRow("a line longer than a piece read")
            << QStringList{"a" + QString(70000, u'y') + "\r\nz", "f"}
            << QString(70000, u'y') + "\r\nz";
        // The CR is character 65536, the last of the first piece, and its LF opens the second.
        // They must still count as one break.
        QTest::newRow("CR LF across a piece read")
            << QStringList{"a" + QString(65535, u'y') + "\r\nz", "f"}
            << QString(65535, u'y') + "\r\nz";
    }
    void keepsTextAndViewInStep()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        LogBox box;
        play(box, steps);
        // A failed comparison inside play() does not stop this function, so it is asked for here
        // before the final checks can add misleading failures.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(box.text(), text);
        QCOMPARE(box.length(), text.size());
        // Unlike the "f" steps, this compares with the text from the table, so an error shared by
        // the box's text and its lines shows too.
        QCOMPARE(shownLines(box), shownFor(text));
    }

    void placesTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<qsizetype>("column");
        const QString text = QStringLiteral("one\r\ntwo\r\nthree\r\n");
        QTest::newRow("start") << text << qsizetype(0) << qsizetype(0) << qsizetype(0);
        // The text has 17 characters, so this is position 15: "three" starts at 10, after two
        // lines of 3 + 2, and the caret stands behind its fifth letter.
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
        // Shown on that line and column.
        const QString shown = shownLines(box);
        const QString before = shown.left(position - line);
        QCOMPARE(before.count(u'\n'), line);
        // Without an earlier break lastIndexOf gives -1, so the column is counted from 0.
        QCOMPARE(before.size() - (before.lastIndexOf(u'\n') + 1), column);
    }

    void aCaretInsideABreakStandsAfterIt()
    {
        LogBox box;
        box.append(QStringLiteral("one\r\ntwo"));
        // The CR is at 3 and the LF at 4, so 4 lies between them. The caret moves on to 5, the
        // start of "two".
        box.setCaret(4);
        QCOMPARE(box.caret(), qsizetype(5));
    }

    void caretScrollsTheNewestLineIntoView()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < 500; ++i)
            box.append(QStringLiteral("[+] /src/file%1 => /dest/F/\r\n").arg(i));
        // Two back from the end is before the final CR LF, on the last entry and not on the empty
        // line below it.
        box.setCaret(box.length() - 2);
        QScrollBar *bar = box.verticalScrollBar();
        QVERIFY(bar->value() > 0);
        // The rectangle is in the viewport's coordinates, so being in view means lying between 0
        // and its height.
        const QRect caret = box.caretRect();
        QVERIFY(caret.top() >= 0);
        QVERIFY(caret.bottom() <= box.viewport()->height());
    }

    void wrapsOnlyAtTheFarMargin()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A twip is 1/1440 inch, so at 96 dpi the margin is at about 1067 pixels, well beyond the
        // 569 of the box.
        QCOMPARE(box.wrapWidth(), twipsToPixels(16000, box.logicalDpiX()));
        QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        const QString wide = QStringLiteral("[+] ") + QString(120, u'x') + QStringLiteral(" =>");
        const QString accented = QStringLiteral("[+] ") + QString(120, QChar(0xe9));
        box.append(wide + QStringLiteral("\r\n") + accented + QStringLiteral("\r\n") +
                   QString(3000, u'y'));
        // The line is wider than the view but still takes one row, which shows that the window's
        // edge does not wrap it.
        QVERIFY(box.fontMetrics().horizontalAdvance(wide) > box.viewport()->width());
        QCOMPARE(box.lineCount(), 3);
        QCOMPARE(box.rowsOfLine(0), 1);
        QCOMPARE(box.rowsOfLine(1), 1);
        const int perRow = int(box.wrapWidth() / QFontMetricsF(box.font()).horizontalAdvance(u'y'));
        // Division rounded up: with 130 characters to a row, (3000 + 129) / 130 gives 24 rows, the
        // last one partly filled.
        QCOMPARE(box.rowsOfLine(2), (3000 + perRow - 1) / perRow);
        QVERIFY(box.horizontalScrollBar()->maximum() > 0);
        // The end of the long line is reached by scrolling down and sideways.
        box.setCaret(box.length());
        QVERIFY(box.verticalScrollBar()->value() > 0 || box.verticalScrollBar()->maximum() == 0);
        QVERIFY(box.caretRect().right() <= box.viewport()->width());
        QVERIFY(box.caretRect().left() >= 0);
    }

    void usesTheLogFont()
    {
        LogBox box;
        // QFont gives back the family asked for, not the one found, so this holds on systems
        // without that font; the style hint steers the substitute.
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
        QCOMPARE(box.text(), QStringLiteral("kept"));
        QCOMPARE(shownLines(box), QStringLiteral("kept"));
    }

    // Read-only text shows no caret, focused or not; the keys still move the selection.
    void showsNoCaret()
    {
        QWidget window;
        // The window on the stack is the parent of both widgets and deletes them.
        auto *box = new LogBox(&window);
        auto *other = new QLineEdit(&window);
        box->setGeometry(0, 30, 569, 137);
        window.resize(569, 167);
        window.show();
        // Keyboard focus goes to a widget of the active window, so the focus checks below depend
        // on this.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->append(QStringLiteral("[+] /src/apple.jpg => /dst/A/\r\n"));
        box->setCaret(4);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // Taken while the other field has the focus, as the picture to compare with once the box
        // has it.
        const QImage unfocused = box->viewport()->grab().toImage();

        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->viewport()->grab().toImage(), unfocused);

        // The caret's place is still kept though not drawn: the selection runs from 4, after "[+]
        // ", to the end of the line without its break.
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(box->selectedText(), QStringLiteral("/src/apple.jpg => /dst/A/"));
    }

    void selectsAndCopies()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.append(
            QStringLiteral("[+] /src/apple.jpg => /dst/A/\r\n[+] /src/berry.jpg => /dst/B/"));
        box.setFocus();
        // Keyboard: from the start, Shift+Down then Shift+End takes both lines.
        box.setCaret(0);
        // Down goes from 0 to 31, the start of the second line, and End from there to the end of
        // the text.
        QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(box.selectedText(),
                 QStringLiteral("[+] /src/apple.jpg => /dst/A/\n[+] /src/berry.jpg => /dst/B/"));
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), box.selectedText());

        // Mouse: a drag over the first word of the second line, then a double click on a
        // path.
        const QRect first = [&] {
            // The first line is 29 characters plus CR LF, so the second starts at 31 and its "[+]"
            // ends at 34. The caret is put there just to learn where to press and release.
            box.setCaret(31);
            return box.caretRect();
        }();
        const QRect third = [&] {
            box.setCaret(34);
            return box.caretRect();
        }();
        QTest::mousePress(box.viewport(), Qt::LeftButton, {}, first.center());
        // For a move no button changes state, so the button is NoButton, while the held left
        // button is in the buttons field; that makes it a drag.
        QMouseEvent move(QEvent::MouseMove, third.center(),
                         box.viewport()->mapToGlobal(third.center()), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(box.viewport(), &move);
        QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(box.selectedText(), QStringLiteral("[+]"));
        // Sixty pixels to the right is past "[+] " and inside the path. The double click takes
        // everything between the spaces, slashes and dot included.
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, first.center() + QPoint(60, 0));
        QCOMPARE(box.selectedText(), QStringLiteral("/src/berry.jpg"));

        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box.selectionStart(), qsizetype(0));
        QCOMPARE(box.selectionEnd(), box.length());
        QCOMPARE(box.text().size(), box.length());
    }

    void readsOutToAssistiveTechnology()
    {
        LogBox box;
        box.show();
        const QString text =
            QStringLiteral("[+] /src/a.txt => /dst/A/\r\n[+] /src/b.txt => /dst/B/");
        box.append(text);
        // The first line has 25 characters, so the caret is at its end, just before the CR LF.
        box.setCaret(25);
        // Qt keeps ownership of the interface, so it is not deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(accessible);
        QVERIFY(accessible->state().readOnly);
        QAccessibleTextInterface *reader = accessible->textInterface();
        QVERIFY(reader);
        // CR and LF count as two here as well, so a screen reader's offsets are the box's own
        // positions.
        QCOMPARE(reader->characterCount(), int(text.size()));
        QCOMPARE(reader->text(0, reader->characterCount()), text);
        QCOMPARE(reader->cursorPosition(), 25);
        reader->setSelection(0, 4, 14);
        QCOMPARE(box.selectedText(), QStringLiteral("/src/a.txt"));
        int start = 0;
        int end = 0;
        reader->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(4, 14));
    }

    void aSelectionDraggedBelowScrollsOn()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < 100; ++i)
            box.append(QStringLiteral("[+] /src/file%1 => /dest/F/\r\n").arg(i));
        box.setCaret(0);
        QWidget *view = box.viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 5));
        // Twenty pixels under the view's lower edge, outside the widget but with the button still
        // down.
        const QPoint below(10, view->height() + 20);
        QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        QScrollBar *bar = box.verticalScrollBar();
        const int reached = bar->value();
        // Held there, the text keeps scrolling and the selection grows with it.
        QTRY_VERIFY(bar->value() > reached + 2);
        QVERIFY(box.selectionEnd() > box.selectionStart());
        QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    }

    void showsTheEndAfterARun()
    {
        LogBox box;
        box.resize(569, 137);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < 200; ++i)
            box.append(QStringLiteral("[+] /src/file%1 => /dest/F/\r\n").arg(i));
        // Noted before the summary is added, at the end of the last entry, to prove later that
        // showEnd() scrolls without moving the caret.
        const qsizetype caret = box.length() - 2;
        box.setCaret(caret);
        box.append(QStringLiteral("\r\n--[Ordwick Summary]--\r\n\r\n Files moved: 200\r\n"));
        // Drops the summary's last CR LF, so that the bottom row is "Files moved" and not an empty
        // line.
        box.chop(2);
        box.showEnd();
        QCOMPARE(box.caret(), caret);
        QScrollBar *bar = box.verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        // The caret's entry is the fifth line from the end, so it must still be in view with the
        // bar at its maximum.
        QVERIFY(box.caretRect().top() >= 0);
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
            // The caret follows the newest entry after each append, so the cost of moving it is
            // part of what is tried at this length.
            box.setCaret(box.length() - 2);
            // Lets pending events such as repaints run now and then, twenty times in all, while
            // the text is still growing.
            if (i % 5000 == 0)
                QCoreApplication::processEvents();
        }
        box.chop(2);
        expected.chop(2);
        QCOMPARE(box.text(), expected);
        // With the last break chopped off there is no empty line at the end; otherwise this would
        // be 100001.
        QCOMPARE(box.lineCount(), 100000);
        QCOMPARE(box.lineText(99999), QStringLiteral("[+] /src/f99999 => /dest/F/"));
    }
};

// Widgets, focus and the clipboard need a QApplication, which this macro creates, unlike the
// guiless one.
QTEST_MAIN(TestLogBox)
#include "tst_logbox.moc"
