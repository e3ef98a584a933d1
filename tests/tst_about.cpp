/*
 * Drives the About window through showAboutWindow() and checks its layout, its icon, its reuse and
 * what may close it. The tests look the window up by objectName with openWindow() and hold it in a
 * QPointer where it may be deleted while they still watch it. cleanup() closes and deletes
 * leftover windows between tests, so that a later showAboutWindow() starts afresh. Qt Test runs
 * the slots in the order declared, which matters at the end: the final test runs the application's
 * event loop until it quits.
 */
#include "SecondaryWindowTesting.h"
#include "UrlRecorder.h"
#include "platform/fs/AppInfo.h"
#include "platform/window/Twips.h"
#include "ui/SecondaryWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QLabel *label(QWidget *about, const char *name)
{
    // Null when the window has no label of that name.
    return about->findChild<QLabel *>(QLatin1String(name));
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->close();
        // A window that deletes itself on close does so by a posted event, and no event loop runs
        // between tests to deliver it. Sending those events here keeps a closed window from living
        // on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void loadsCentredWithItsTexts()
    {
        showAboutWindow();
        QWidget *about = openWindow("About");
        QVERIFY(about);
        QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!about->parentWidget());
        QCOMPARE(about->windowModality(), Qt::NonModal);
        const double dpi = about->logicalDpiX();
        // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel and 5895 by 1545 twips come to
        // 393 by 103 pixels. The sizes are worked out from the window's own dpi, so the test holds
        // on other screens too.
        QCOMPARE(about->size(), twipsRect(0, 0, 5895, 1545, dpi).size());
        QVERIFY(isCentred(about));

        // The caption's one check against its text; other tests compare with versionCaption().
        QCOMPARE(label(about, "Label1")->text(), QStringLiteral("Ordwick v1.0.0"));
        QCOMPARE(label(about, "Label5")->text(), webAddress());
        QCOMPARE(label(about, "Label6")->text(), supportEmail());
        QCOMPARE(label(about, "Label4")->text(),
                 QStringLiteral("Written by the Ordwick developers"));

        QCOMPARE(label(about, "Label1")->geometry(), twipsRect(120, 120, 5775, 375, dpi));
        QCOMPARE(label(about, "Label5")->geometry(), twipsRect(0, 600, 5895, 255, dpi));
        // 120 + 5895 = 6015 twips: this label reaches 120 twips past the window's right edge, so
        // its centred text sits a little right of the window's middle.
        QCOMPARE(label(about, "Label6")->geometry(), twipsRect(120, 840, 5895, 255, dpi));
        // 1320 + 255 = 1575 twips, 30 below the window's bottom edge.
        QCOMPARE(label(about, "Label4")->geometry(), twipsRect(120, 1320, 5655, 255, dpi));
        for (const char *name : {"Label1", "Label4", "Label5", "Label6"}) {
            QLabel *text = label(about, name);
            QVERIFY2(text->alignment() & Qt::AlignHCenter, name);
            QCOMPARE(text->font().family(), QStringLiteral("Verdana"));
        }
        QCOMPARE(label(about, "Label1")->font().pointSizeF(), 14.25);
        QVERIFY(label(about, "Label1")->font().bold());
        QCOMPARE(label(about, "Label6")->font().pointSizeF(), 8.25);
        QVERIFY(!label(about, "Label6")->font().bold());
    }

    void hasItsOwnIcon()
    {
        showAboutWindow();
        QWidget *about = openWindow("About");
        QVERIFY(about);
        const QIcon icon = about->windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        for (const char *path : {":/icons/about-32.png", ":/icons/about-16.png",
                                 ":/icons/ordwick-32.png", ":/icons/ordwick-16.png"}) {
            const QImage image{QString::fromLatin1(path)};
            QVERIFY2(!image.isNull(), path);
            // colorCount() is 0 for an image without a colour table, so the first half demands a
            // palette image and the second caps its palette at 16 entries.
            QVERIFY2(image.colorCount() > 0 && image.colorCount() <= 16, path);
        }
        // QImage compares contents, so the same picture stored under both names would fail.
        QVERIFY(QImage(":/icons/about-32.png") != QImage(":/icons/ordwick-32.png"));
    }

    void secondUseOnlyBringsItToTheFront()
    {
        showAboutWindow();
        QPointer<QWidget> first = openWindow("About");
        QVERIFY(first);
        // The new position and text are marks: loading the window again would centre it and
        // restore the caption, so both must survive the second call.
        first->move(3, 4);
        label(first, "Label1")->setText("changed");

        showAboutWindow();
        QCOMPARE(openWindow("About"), first.data());
        QCOMPARE(openWindowCount("About"), 1);
        // The load steps did not run again: neither centred nor re-titled.
        QCOMPARE(first->pos(), QPoint(3, 4));
        QCOMPARE(label(first, "Label1")->text(), QStringLiteral("changed"));
    }

    void loadsAfreshAfterItClosed()
    {
        showAboutWindow();
        QPointer<QWidget> first = openWindow("About");
        QVERIFY(first);
        // At 96 dpi the title label starts at (8, 8), so this point lies on the window itself and
        // not on a label.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!first || !first->isVisible());
        // QTRY_VERIFY spins the event loop, which lets the posted deletion happen; the QPointer
        // then turns null by itself.
        QTRY_VERIFY(!first);

        showAboutWindow();
        QWidget *second = openWindow("About");
        QVERIFY(second);
        QVERIFY(isCentred(second));
        QCOMPARE(label(second, "Label1")->text(), versionCaption());
    }

    void loadsAfreshWhileTheClosedOneAwaitsDeletion()
    {
        showAboutWindow();
        QPointer<QWidget> first = openWindow("About");
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, 5));
        showAboutWindow(); // before the event loop has deleted the first window
        QWidget *second = openWindow("About");
        QVERIFY(second);
        // The closed window is normally still alive here, which is why openWindow() has to pass
        // over hidden ones. If it were already gone, data() would be null and the check would hold
        // as well.
        QVERIFY(second != first.data());
        QCOMPARE(label(second, "Label1")->text(), versionCaption());
    }

    void clickAnywhereCloses_data()
    {
        QTest::addColumn<QString>("target");
        // An empty target stands for the window itself; the other rows name the label to click.
        QTest::newRow("free area between the texts") << "";
        QTest::newRow("title") << "Label1";
        QTest::newRow("web address") << "Label5";
        QTest::newRow("e-mail address") << "Label6";
        QTest::newRow("credits") << "Label4";
    }
    void clickAnywhereCloses()
    {
        QFETCH(QString, target);
        showAboutWindow();
        QPointer<QWidget> about = openWindow("About");
        QVERIFY(about);
        // The title ends at 120 + 375 = 495 twips and the web address starts at 600, so 548 falls
        // about midway.
        if (target.isEmpty()) {
            // Between the title and the web address, on no label.
            const QPoint point(about->width() / 2, twipsToPixels(548, about->logicalDpiX()));
            // Makes sure that rounding at this dpi has not put the point on a label, which would
            // repeat another row.
            QVERIFY(!about->childAt(point));
            QTest::mouseClick(about, Qt::LeftButton, {}, point);
        } else {
            QWidget *text = about->findChild<QWidget *>(target);
            QVERIFY(text);
            QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        }
        QVERIFY(!about || !about->isVisible());
        QTRY_VERIFY(!about);
    }

    void pressWithoutReleaseDoesNotClose()
    {
        showAboutWindow();
        QWidget *about = openWindow("About");
        QTest::mousePress(label(about, "Label1"), Qt::LeftButton);
        QVERIFY(about->isVisible());
        QTest::mouseRelease(label(about, "Label1"), Qt::LeftButton);
        // The raw pointer can still be read: the release has closed the window, but its deletion
        // waits for the event loop.
        QVERIFY(!about->isVisible());
    }

    void addressesOpenNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("web address") << "Label5";
        QTest::newRow("e-mail address") << "Label6";
    }
    void addressesOpenNothing()
    {
        QFETCH(QString, target);
        // Takes the place of the browser and the mail program for the three schemes below.
        // QDesktopServices calls the handler by its slot name, so "open" must match the slot in
        // UrlRecorder.
        UrlRecorder recorder;
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        showAboutWindow();
        QPointer<QWidget> about = openWindow("About");
        QWidget *text = about->findChild<QWidget *>(target);
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        QTRY_VERIFY(!about);
        // Gives an opening that was merely queued by the click time to reach the recorder before
        // the handlers are removed.
        QCoreApplication::processEvents();
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
        QVERIFY(recorder.opened.isEmpty());
    }

    void noKeyCloses_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void noKeyCloses()
    {
        QFETCH(int, key);
        showAboutWindow();
        QWidget *about = openWindow("About");
        // Keys go to the active window, so without this wait the test could pass because the key
        // never arrived.
        QVERIFY(QTest::qWaitForWindowActive(about));
        // Nothing in the window takes the focus.
        QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget()->window() != about);
        // Sent twice on purpose: through the native window, the way real input comes in, and then
        // straight to the widget.
        QTest::keyClick(about->windowHandle(), Qt::Key(key));
        QTest::keyClick(about, Qt::Key(key));
        QCoreApplication::processEvents();
        QVERIFY(about->isVisible());
        QCOMPARE(openWindow("About"), about);
    }

    // Runs last: it ends the application's event loop the way the program ends.
    void windowManagerCloseIsRefused()
    {
        showAboutWindow();
        QPointer<QWidget> about = openWindow("About");
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // What Alt+F4 or a taskbar's Close asks of the window: a close event that
        // comes from the window system to the window.
        QCoreApplication::postEvent(about->windowHandle(), new QCloseEvent);
        // Delivers the close event, which postEvent() has taken ownership of.
        QCoreApplication::processEvents();
        QVERIFY(about && about->isVisible());
        // Without a point the click lands in the window's centre. It must still close the window
        // after the refused close event.
        QTest::mouseClick(about, Qt::LeftButton);
        QTRY_VERIFY(!about || !about->isVisible());
    }

    void lastClickEndsTheProgramAfterTheMainWindowIsGone()
    {
        // Plays the program's main window, so that About is the last one left once it closes.
        QWidget mainWindow;
        mainWindow.show();
        showAboutWindow();
        QPointer<QWidget> about = openWindow("About");
        QVERIFY(about);
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

        bool aboutStayedAfterExit = false;
        // The timers fire only inside exec(): at 0 ms the main window closes, at 50 ms About must
        // still be visible with no lastWindowClosed yet, and then the click closes it.
        QTimer::singleShot(0, [&] { mainWindow.close(); });
        QTimer::singleShot(50, [&] {
            aboutStayedAfterExit = about && about->isVisible() && lastWindowClosed.isEmpty();
            QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
        });
        // Ends a loop that would otherwise hang; its code 2 makes the comparison with 0 fail.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(aboutStayedAfterExit);
        QCOMPARE(lastWindowClosed.count(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
