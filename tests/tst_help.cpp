/*
 * Tests the help window from finding its RTF document to ending the program. init() points Help at
 * a fresh temporary folder, a test writes a document there, calls showHelpWindow() and finds the
 * window again among the open ones by its title. Because the window reads its document when it is
 * created, the file has to be written first. cleanup() closes windows and removes the folder so
 * that one test does not see another's window. Later tests cover keys, colours, links, very large
 * documents and the document shipped with the program.
 */
#include "SecondaryWindowTesting.h"
#include "TestFiles.h"
#include "UrlRecorder.h"
#include "platform/controls/RichTextView.h"
#include "platform/fs/AppInfo.h"
#include "platform/fs/FsError.h"
#include "platform/fs/TemporaryName.h"
#include "platform/window/Twips.h"
#include "ui/SecondaryWindows.h"
#include "ui/help/Help.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Collects visible top-level windows of every kind, so a test can prove that no message box came
// up beside the help window.
QList<QWidget *> openWindows()
{
    QList<QWidget *> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            open.append(widget);
    return open;
}

// Puts the text into a minimal RTF document with one font. The text goes in unescaped, so control
// words in it take effect and its braces have to balance.
QByteArray rtfWith(const QByteArray &text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Verdana;}}\\f0\\fs18 " + text +
           "\\par}";
}

// Looks the view up by object name, so renaming that object breaks these tests. The result is null
// if there is no such child.
RichTextView *view(QWidget *help)
{
    return help->findChild<RichTextView *>("RichTextBox1");
}

QPushButton *closeButton(QWidget *help)
{
    return help->findChild<QPushButton *>("Command1");
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(), so a test function, or each row of a data-driven
    // one, gets an empty folder.
    QTemporaryDir *m_folder = nullptr;

    QString documentPath() const { return m_folder->filePath("Ordwick.RTF"); }

private slots:
    void init()
    {
        m_folder = new QTemporaryDir;
        QVERIFY(m_folder->isValid());
        Help::setDocumentFolder(m_folder->path());
    }
    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->close();
        // Deferred deletions are otherwise carried out by a running event loop. Delivering them
        // here destroys windows that asked for deleteLater() on closing before the next test
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An empty folder brings back the normal search beside the program. It is set before the
        // temporary folder disappears.
        Help::setDocumentFolder(QString());
        delete m_folder;
        m_folder = nullptr;
    }

    void documentLiesInTheProgramFolder()
    {
        Help::setDocumentFolder(QString());
        QCOMPARE(Help::documentPath(),
                 Help::documentPathFor(QCoreApplication::applicationDirPath()));
        Help::setDocumentFolder("/");
        // The root already ends in a slash, so the name must be joined without doubling it.
        QCOMPARE(Help::documentPath(), QStringLiteral("/Ordwick.RTF"));
    }

    // A build tree keeps the document beside the program; an installed program in
    // bin/ finds it in share/ordwick/.
    void documentIsBesideTheProgramElseInstalled_data()
    {
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QString>("expected");
        const QString beside = "bin/Ordwick.RTF";
        const QString installed = "share/ordwick/Ordwick.RTF";
        QTest::newRow("beside") << QStringList{beside} << beside;
        QTest::newRow("installed") << QStringList{installed} << installed;
        QTest::newRow("both: beside first") << QStringList{beside, installed} << beside;
        // A path is returned even when no document exists, so having one does not mean that it can
        // be read.
        QTest::newRow("neither") << QStringList{} << beside;
        // The closing slash tells the test body to make a folder of that name. It must not hide
        // the installed file.
        QTest::newRow("a folder beside is no document")
            << QStringList{beside + "/", installed} << installed;
    }
    void documentIsBesideTheProgramElseInstalled()
    {
        QFETCH(QStringList, documents);
        QFETCH(QString, expected);
        const QDir prefix(m_folder->path());
        QVERIFY(prefix.mkpath("bin"));
        for (const QString &document : documents) {
            if (document.endsWith('/')) {
                QVERIFY(prefix.mkpath(document));
                continue;
            }
            // Makes the folder that will hold the file: "share/ordwick" for
            // "share/ordwick/Ordwick.RTF".
            QVERIFY(prefix.mkpath(QFileInfo(document).path()));
            writeFile(prefix.filePath(document), rtfWith("help"));
        }
        QCOMPARE(Help::documentPathFor(prefix.filePath("bin")), prefix.filePath(expected));
        // With a closing slash, one step up must still lead to the prefix and not back to "bin".
        QCOMPARE(Help::documentPathFor(prefix.filePath("bin") + '/'), prefix.filePath(expected));
    }

    void loadsCentredWithItsControls()
    {
        writeFile(documentPath(), rtfWith("Hello from the help document"));
        showHelpWindow();
        QWidget *help = openWindow("Help");
        QVERIFY(help);
        QVERIFY(help->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!help->parentWidget());
        QCOMPARE(help->windowModality(), Qt::NonModal);
        const double dpi = help->logicalDpiX();
        // A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel and the window measures 569
        // by 445. Using the window's own dpi keeps the check valid on other screens.
        QCOMPARE(help->size(), twipsRect(0, 0, 8535, 6675, dpi).size());
        QVERIFY(isCentred(help));

        auto *frame = help->findChild<QGroupBox *>("Frame4");
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Help"));
        QCOMPARE(frame->geometry(), twipsRect(120, 120, 8295, 5895, dpi));
        QCOMPARE(frame->font().family(), QStringLiteral("Verdana"));
        QVERIFY(frame->font().bold());

        RichTextView *text = view(help);
        QVERIFY(text);
        // The view is a child of the frame, so the geometry checked next is relative to the frame
        // and not to the window.
        QCOMPARE(text->parentWidget(), frame);
        QCOMPARE(text->geometry(), twipsRect(120, 240, 8055, 5535, dpi));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(text->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
        QCOMPARE(text->lineWrapMode(), QTextEdit::WidgetWidth);
        QVERIFY(text->toPlainText().contains("Hello from the help document"));

        QPushButton *close = closeButton(help);
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QCOMPARE(close->geometry(), twipsRect(7320, 6120, 1095, 495, dpi));
        // Were it a default button, Return would close the window while the focus is on the text;
        // keys() checks that it does not.
        QVERIFY(!close->isDefault());
        QVERIFY(!close->autoDefault());
        // The button must use the application's font for its class and not the bold Verdana of the
        // frame.
        QCOMPARE(close->font(), QApplication::font(close));
    }

    void showsNoIcon()
    {
        QPixmap appIcon(16, 16);
        appIcon.fill(Qt::red);
        // A window without an icon of its own falls back to the application's icon. The red one
        // makes such a fallback visible.
        QApplication::setWindowIcon(QIcon(appIcon));
        showHelpWindow();
        QWidget *help = openWindow("Help");
        QVERIFY(help);
        const QImage shown = help->windowIcon().pixmap(16).toImage();
        // Each pixel has to be fully transparent. A null pixmap has no rows and passes as well.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
        // The icon belongs to the whole application, so it is taken back for the tests that
        // follow.
        QApplication::setWindowIcon(QIcon());
    }

    void showsTheDocumentFromItsStart()
    {
        QByteArray body;
        for (int i = 0; i < 400; ++i)
            body += "Line " + QByteArray::number(i) + " of a long help document\\par ";
        writeFile(documentPath(), rtfWith(body + "The end"));
        showHelpWindow();
        QWidget *help = openWindow("Help");
        QVERIFY(QTest::qWaitForWindowExposed(help));
        RichTextView *text = view(help);
        // Proves that the text is longer than the view; otherwise a scroll value of 0 would say
        // nothing.
        QVERIFY(text->verticalScrollBar()->maximum() > 0);
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        QCOMPARE(text->textCursor().position(), 0);
    }

    void secondUseDoesNotReadTheDocumentAgain()
    {
        writeFile(documentPath(), rtfWith("First version"));
        showHelpWindow();
        QPointer<QWidget> first = openWindow("Help");
        QVERIFY(first);
        // An unusual position serves as a marker: if the second call built or centred the window
        // again, it would be lost.
        first->move(3, 4);
        // Changing the file makes a second read visible, since the view would then show this text.
        writeFile(documentPath(), rtfWith("Second version"));

        showHelpWindow();
        QCOMPARE(openWindow("Help"), first.data());
        QCOMPARE(first->pos(), QPoint(3, 4));
        QVERIFY(view(first)->toPlainText().contains("First version"));
    }

    void loadsAfreshAfterClose()
    {
        writeFile(documentPath(), rtfWith("First version"));
        showHelpWindow();
        QPointer<QWidget> first = openWindow("Help");
        QVERIFY(first);
        first->move(3, 4);
        QTest::mouseClick(closeButton(first), Qt::LeftButton);
        // After the click the window may already be destroyed, which makes the QPointer null, or
        // may just be hidden.
        QVERIFY(!first || !first->isVisible());
        // Waits for the real destruction, because the next call is expected to build a new window
        // and read the file again.
        QTRY_VERIFY(!first);
        writeFile(documentPath(), rtfWith("Second version"));

        showHelpWindow();
        QWidget *second = openWindow("Help");
        QVERIFY(second);
        QVERIFY(isCentred(second));
        QVERIFY(view(second)->toPlainText().contains("Second version"));
        QVERIFY(!view(second)->toPlainText().contains("First version"));
    }

    void unreadableDocumentGivesAnEmptyView_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("a pipe of that name") << "pipe";
        QTest::newRow("empty file") << "empty";
    }
    void unreadableDocumentGivesAnEmptyView()
    {
        QFETCH(QString, kind);
        if (kind == "folder")
            QVERIFY(QDir(m_folder->path()).mkdir("Ordwick.RTF"));
        else if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(documentPath()).constData(), 0600), 0);
        else if (kind == "empty")
            writeFile(documentPath(), QByteArray());

        showHelpWindow(); // must neither hang on the pipe nor throw
        QPointer<QWidget> help = openWindow("Help");
        QVERIFY(help);
        // Trimmed, because an empty document may still yield white space.
        QVERIFY(view(help)->toPlainText().trimmed().isEmpty());
        QCOMPARE(openWindows(), QList<QWidget *>{help.data()}); // no message box
        QTest::mouseClick(closeButton(help), Qt::LeftButton);
        QTRY_VERIFY(!help);
    }

    void failedLoadKeepsWhatTheViewShowed()
    {
        writeFile(documentPath(), rtfWith("Kept text"));
        RichTextView text;
        text.loadFile(documentPath());
        try {
            // Called directly, loadFile() throws. The help window turns the same failure into an
            // empty view.
            text.loadFile(m_folder->filePath("absent.rtf"));
            QFAIL("loading a missing file must fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrFileNotFound));
            QVERIFY(error.message().contains("absent.rtf"));
        }
        // The load has to fail before the old text is cleared.
        QVERIFY(text.toPlainText().contains("Kept text"));
    }

    void linksOpenNothing()
    {
        UrlRecorder recorder;
        // While the handlers are set, opening an address with one of these schemes reaches the
        // recorder and not the desktop's browser or mail program.
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        RichTextView text;
        text.resize(400, 200);
        text.setHtml("<p>Before <a href=\"https://ordwick.example/\">Visit the web site</a> "
                     "and <a href=\"other.rtf\">another document</a></p>");
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        const QString before = text.toHtml();
        for (const char *link : {"Visit the web site", "another document"}) {
            QTextCursor cursor(text.document());
            // Three characters into the link, so that the click lands on its text and not on its
            // edge.
            cursor.setPosition(text.toPlainText().indexOf(QLatin1String(link)) + 3);
            const QPoint point = text.cursorRect(cursor).center();
            QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, point);
            QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        }
        QCoreApplication::processEvents();
        // The handlers refer to the local recorder and have to be removed before it goes out of
        // scope.
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        QVERIFY(recorder.opened.isEmpty());
        QCOMPARE(text.toHtml(), before);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("focusOnClose");
        QTest::addColumn<bool>("closes");
        // Escape leaves the window open wherever the focus is, while Return, Enter and Space close
        // it when the Close button has the focus.
        QTest::newRow("Escape, focus on the view") << int(Qt::Key_Escape) << false << false;
        QTest::newRow("Escape, focus on Close") << int(Qt::Key_Escape) << true << false;
        QTest::newRow("Return, focus on the view") << int(Qt::Key_Return) << false << false;
        QTest::newRow("Enter, focus on the view") << int(Qt::Key_Enter) << false << false;
        QTest::newRow("Return, focus on Close") << int(Qt::Key_Return) << true << true;
        QTest::newRow("Enter, focus on Close") << int(Qt::Key_Enter) << true << true;
        QTest::newRow("Space, focus on Close") << int(Qt::Key_Space) << true << true;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, focusOnClose);
        QFETCH(bool, closes);
        writeFile(documentPath(), rtfWith("Some help"));
        showHelpWindow();
        QPointer<QWidget> help = openWindow("Help");
        // Without an active window, setFocus() would not give the target the application's focus.
        QVERIFY(QTest::qWaitForWindowActive(help));
        QWidget *target = focusOnClose ? static_cast<QWidget *>(closeButton(help)) : view(help);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);

        // Sent to the window and not to the target, so Qt finds the receiver through the focus as
        // it does for a real key press.
        QTest::keyClick(help->windowHandle(), Qt::Key(key));
        QCoreApplication::processEvents();
        // A closed window is either destroyed or hidden, so a null pointer counts as closed.
        QCOMPARE(!help || !help->isVisible(), closes);
    }

    // A read-only document shows no caret, focused or not; the keys still select and copy.
    void showsNoCaret()
    {
        writeFile(documentPath(), rtfWith("Some help to copy"));
        showHelpWindow();
        QPointer<QWidget> help = openWindow("Help");
        QVERIFY(QTest::qWaitForWindowActive(help));
        RichTextView *text = view(help);
        // A caret that does not blink stands in every image taken while it shows.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        // The flash time is shared by the whole application. The guard restores it even when a
        // failed check returns early.
        const auto restore = qScopeGuard([&] { QApplication::setCursorFlashTime(flashTime); });
        closeButton(help)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), closeButton(help));
        // The reference image, taken while the button has the focus. The same view with focus must
        // match it pixel for pixel, so a caret would show as a difference.
        const QImage unfocused = text->viewport()->grab().toImage();

        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QCOMPARE(text->viewport()->grab().toImage(), unfocused);

        // The text cursor still stands at the start, so Shift+End selects the whole line.
        QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("Some help to copy"));
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Some help to copy"));
    }

    void windowManagerCloseIsRefused()
    {
        writeFile(documentPath(), rtfWith("Some help"));
        showHelpWindow();
        QPointer<QWidget> help = openWindow("Help");
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // What Alt+F4 or a taskbar's Close asks of the window: a close event that
        // comes from the window system to the window.
        QCoreApplication::postEvent(help->windowHandle(), new QCloseEvent);
        QCoreApplication::processEvents();
        QVERIFY(help && help->isVisible());
        // The refusal applies to the window system's request; the window's own button still has to
        // close it.
        QTest::mouseClick(closeButton(help), Qt::LeftButton);
        QTRY_VERIFY(!help || !help->isVisible());
    }

    void documentColoursGetALightPage_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("lightPage");
        QTest::newRow("coloured text")
            << QByteArray("{\\colortbl;\\red0\\green0\\blue128;}{\\cf1 Heading}\\par Text") << true;
        QTest::newRow("no colours of its own") << QByteArray("Text") << false;
    }
    void documentColoursGetALightPage()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, lightPage);
        const QPalette before = QApplication::palette();
        // The dark colours differ from black and white, so a page that follows the palette can be
        // told from one given a light page. They are set before the window is created.
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        QApplication::setPalette(dark);
        writeFile(documentPath(), rtfWith(text));
        showHelpWindow();
        QWidget *help = openWindow("Help");
        QVERIFY(help);
        // Copied before the application palette is put back, since that change could reach the
        // view as well. Restoring it ahead of the comparisons keeps a failed one from leaving
        // later tests with dark colours.
        const QPalette shown = view(help)->palette();
        QApplication::setPalette(before);
        QCOMPARE(shown.color(QPalette::Base), lightPage ? QColor(Qt::white) : QColor(30, 30, 30));
        QCOMPARE(shown.color(QPalette::Text),
                 lightPage ? QColor(Qt::black) : QColor(230, 230, 230));
    }

    // Documents that once kept the shown window from answering for seconds or minutes.
    // The window must answer a posted event while the document is on screen and laid
    // out; bench/help_bench.cpp measures how long that takes.
    void hostileDocumentsKeepTheWindowAnswering_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        // The word offers no space at which the layout could wrap it.
        QTest::newRow("one unbroken word of 2 MB")
            << QByteArray("{\\rtf1\\ansi " + QByteArray(2 * 1024 * 1024, 'a') + "}");
        QTest::newRow("500,000 empty paragraphs")
            << QByteArray("{\\rtf1\\ansi ") + QByteArray("\\par ").repeated(500000) + "}";
        // Five bytes times 800,000 make 4,000,000 bytes in a single paragraph.
        QTest::newRow("one paragraph of 4 MB of words")
            << QByteArray("{\\rtf1\\ansi " + QByteArray("word ").repeated(800000) + "}");
        // Two cells in each row give 10,000 cells to lay out.
        QTest::newRow("a table of 5,000 rows")
            << QByteArray("{\\rtf1\\ansi ") +
                   QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row")
                       .repeated(5000) +
                   "}";
    }
    void hostileDocumentsKeepTheWindowAnswering()
    {
        QFETCH(QByteArray, rtf);
        writeFile(documentPath(), rtf);
        showHelpWindow();
        QPointer<QWidget> help = openWindow("Help");
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Several rounds through the event loop, each answered while the view lays out.
        for (int round = 0; round < 5; ++round) {
            bool answered = false;
            // The timer fires once the event loop is free again, so a set flag means that the
            // window got round to other events.
            QTimer::singleShot(0, help, [&answered] { answered = true; });
            // The 20 seconds are a limit for a window that hangs, not a target for speed.
            QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
            // repaint() draws at once instead of queueing, so layout work needed for painting
            // falls within these rounds.
            view(help)->viewport()->repaint();
        }
        QTest::mouseClick(closeButton(help), Qt::LeftButton);
        QTRY_VERIFY(!help || !help->isVisible());
    }

    void shipsAReadableDocument()
    {
        const QString shipped = QStringLiteral(ORDWICK_HELP_DOCUMENT);
        QVERIFY(QFileInfo::exists(shipped));
        // Only the folder is passed on. Help adds the name Ordwick.RTF itself, so the shipped file
        // must bear that name.
        Help::setDocumentFolder(QFileInfo(shipped).absolutePath());
        showHelpWindow();
        QWidget *help = openWindow("Help");
        const QString text = view(help)->toPlainText();
        for (const char *part :
             {"What Ordwick does", "Overwrite existing files", "[+] Folder => ", "(overwritten)",
              "(skipped)", "--[Ordwick Summary]--", "Please help me fix bugs", "Permission denied"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        QVERIFY(text.contains(supportEmail()));
        // The line breaks are part of the search, so these three lines have to follow one another
        // in the document.
        QVERIFY(text.contains(" Files moved: 2\n Files skipped: 1\n Folders created: 1"));
        // A visible "\par" would mean that the RTF source was shown as plain text.
        QVERIFY(!text.contains("\\par"));
        // The last line follows the program's version.
        QVERIFY(text.trimmed().endsWith(versionCaption()));
        // If this placeholder is still in the text, the version was not filled in when the
        // document was made.
        QVERIFY(!text.contains(u'@' + QStringLiteral("PROJECT_VERSION")));
        // What the keys do, and what counts as skipped.
        for (const char *part : {"Escape closes neither window", "their own destination"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        QVERIFY(!text.contains("fonttbl"));
        // The document tells a person what the program's temporary files are.
        for (const auto holds :
             {TemporaryName::Holds::Unfinished, TemporaryName::Holds::Replaced}) {
            const QByteArray name = TemporaryName::randomName("/", holds);
            // Takes the last dot and what follows it. The document has to name this ending for
            // both kinds of temporary file, so changing an ending means changing the help text
            // too.
            const QByteArray ending = name.mid(name.lastIndexOf('.'));
            QVERIFY2(text.contains(QLatin1String(".ordwick-xxxxxx" + ending)), ending.constData());
        }
    }

    // Runs last: it ends the application's event loop the way the program ends.
    void closingEndsTheProgramAfterTheMainWindowIsGone()
    {
        QWidget mainWindow;
        mainWindow.show();
        showHelpWindow();
        QPointer<QWidget> help = openWindow("Help");
        QVERIFY(help);
        // Qt emits this when the last visible window has closed, and by default the application
        // then quits.
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

        bool helpStayedAfterExit = false;
        // Runs once exec() has started, so the main window closes inside a live event loop.
        QTimer::singleShot(0, [&] { mainWindow.close(); });
        QTimer::singleShot(50, [&] {
            // Recorded before the click: at this point the help window alone must have kept the
            // program running.
            helpStayedAfterExit = help && help->isVisible() && lastWindowClosed.isEmpty();
            QTest::mouseClick(closeButton(help), Qt::LeftButton);
        });
        // If the program does not end by itself, this stops the loop after ten seconds with code
        // 2, and the comparison with 0 fails instead of the test hanging.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(helpStayedAfterExit);
        // The signal has to come once, for the help window, and not already when the main window
        // closed.
        QCOMPARE(lastWindowClosed.count(), 1);
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
