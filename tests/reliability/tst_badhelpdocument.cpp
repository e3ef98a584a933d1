// The help document is a file anyone can replace. Whatever exists under its name, the
// Help window opens without a message, shows what it can and closes again.
#include "ByteNamedTempDir.h"
#include "SecondaryWindowTesting.h"
#include "TestFiles.h"

#include "platform/controls/RichTextView.h"
#include "ui/SecondaryWindows.h"
#include "ui/help/Help.h"

#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

// Runs the Help window against one malformed or unusual document per data row. A row names the
// kind of thing to create, its bytes and the text expected on screen; the test builds that in a
// fresh folder, points Help at it and only then shows the window. A failed check returns from the
// test at once, so cleanup(), which Qt Test runs after each row, closes what is still open and
// resets the folder Help was given.
class TestBadHelpDocument : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void opensWhateverTheDocumentIs_data();
    void opensWhateverTheDocumentIs();
};

namespace {

// The fixed seed gives the same bytes on each run, so a failing row can be repeated. All values
// from 0 to 255 can occur, as bounded() excludes its limit: zero bytes, braces and backslashes
// too.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray repeated(const QByteArray &part, qsizetype times)
{
    QByteArray bytes;
    bytes.reserve(part.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        bytes += part;
    return bytes;
}

} // namespace

void TestBadHelpDocument::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    // Deletions asked for with deleteLater() otherwise wait for an event loop; carried out here,
    // they cannot reach into the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Help::setDocumentFolder(QString());
}

void TestBadHelpDocument::opensWhateverTheDocumentIs_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("shows"); // text the view must show, if any
    // The head leaves the document's outer group open: rows that add no closing brace are cut
    // short as well.
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Verdana;}}\\f0 Start of help";
    QTest::newRow("random bytes") << QByteArray("file") << randomBytes(1 << 20, 7) << QString();
    QTest::newRow("random bytes after an RTF head")
        << QByteArray("file") << head + randomBytes(1 << 18, 11) << QString("Start of help");
    // The explicit length of 16 keeps the zero bytes; without it the literal would end after the
    // 8-byte PNG signature.
    QTest::newRow("a picture file")
        << QByteArray("file")
        << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + randomBytes(4096, 3) << QString();
    QTest::newRow("plain text") << QByteArray("file") << QByteArray("Just text, no RTF.\n")
                                << QString();
    QTest::newRow("cut inside a group")
        << QByteArray("file") << head + "{\\b bold and cut" << QString("Start of help");
    QTest::newRow("cut inside a hex escape")
        << QByteArray("file") << head + " caf\\'e" << QString("Start of help");
    // The picture announces 900,000,000 bytes, but three follow.
    QTest::newRow("cut inside binary data")
        << QByteArray("file") << head + "{\\pict\\pngblip\\bin900000000 \x89PN" << QString();
    QTest::newRow("200,000 nested groups")
        << QByteArray("file") << head + repeated("{", 200'000) + "deep" << QString();
    QTest::newRow("200,000 groups closed that never opened")
        << QByteArray("file") << head + repeated("}", 200'000) + "after" << QString();
    // At 24 bits a pixel the claimed size would need about 30 GB, while the row supplies 100,000
    // bytes.
    QTest::newRow("a picture claiming 100,000 pixels a side")
        << QByteArray("file")
        << head + "{\\pict\\dibitmap0\\picw100000\\pich100000\\wbmbitspixel24 " +
               repeated("ff", 100'000) + "}}"
        << QString("Start of help");
    QTest::newRow("numbers past every limit")
        << QByteArray("file")
        << head + "\\fs99999999999999999999\\li-99999999999999\\u-99999999999? x}"
        << QString("Start of help");
    QTest::newRow("an unknown code page")
        << QByteArray("file") << QByteArray("{\\rtf1\\ansicpg99999\\'c0\\'ff text}") << QString();
    QTest::newRow("600,000 paragraphs")
        << QByteArray("file") << head + repeated("\\par x", 600'000) + "}"
        << QString("Start of help");
    // 8 << 20 is 8,388,608 repeats of five bytes, 41,943,040 in all.
    QTest::newRow("40 MiB of text")
        << QByteArray("file") << head + repeated("word ", 8 << 20) << QString();
    QTest::newRow("a link to an endless device")
        << QByteArray("link /dev/zero") << QByteArray() << QString();
    // Opening a pipe for reading normally blocks until a writer comes, and none does here.
    QTest::newRow("a link to a pipe") << QByteArray("link to a pipe") << QByteArray() << QString();
    QTest::newRow("a link that loops")
        << QByteArray("link Ordwick.RTF") << QByteArray() << QString();
    QTest::newRow("a dangling link") << QByteArray("link nowhere") << QByteArray() << QString();
}

void TestBadHelpDocument::opensWhateverTheDocumentIs()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, shows);
    ByteNamedTempDir folder;
    const QByteArray document = folder.filePath("Ordwick.RTF");
    if (kind == "file") {
        writeFile(document, content);
    } else if (kind == "link to a pipe") {
        QCOMPARE(::mkfifo(folder.filePath("pipe").constData(), 0600), 0);
        QCOMPARE(::symlink("pipe", document.constData()), 0);
    } else {
        // Drops "link " to get the target: "link /dev/zero" gives "/dev/zero". The pipe's kind
        // starts the same way, so it has to be tested before this branch.
        QCOMPARE(::symlink(kind.mid(5).constData(), document.constData()), 0);
    }
    Help::setDocumentFolder(QString::fromUtf8(folder.path()));

    showHelpWindow();
    // The QPointer turns null when the window is destroyed, which the last check relies on.
    QPointer<QWidget> help = openWindow(QStringLiteral("Help"));
    QVERIFY(help);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                           [](const QWidget *widget) { return widget->isVisible(); }),
             1); // no message box beside it
    auto *view = help->findChild<RichTextView *>(QStringLiteral("RichTextBox1"));
    QVERIFY(view);
    if (!shows.isEmpty())
        QVERIFY(view->toPlainText().contains(shows));
    QTest::mouseClick(help->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    // Keeps events running while it waits, so a deferred deletion can happen; a window merely
    // hidden would fail.
    QTRY_VERIFY(!help);
}

QTEST_MAIN(TestBadHelpDocument)
#include "tst_badhelpdocument.moc"
