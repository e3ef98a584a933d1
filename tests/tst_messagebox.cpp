// The program's message box as a person meets it: its text under the program title in its
// own title bar, one OK button that has the focus, taken by Enter, Space or Escape.

#include "platform/fs/AppInfo.h"
#include "platform/window/MessageBox.h"
#include "platform/window/TitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

class TestMessageBox : public QObject
{
    Q_OBJECT

    // Shows text in a box and runs whileShown on it; the box is closed at the end should
    // whileShown leave it open, so that a failure never leaves the test waiting.
    void showing(const QString &text, const std::function<void(QMessageBox *)> &whileShown)
    {
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            const auto closed = qScopeGuard([box] {
                if (box->isVisible())
                    box->done(QMessageBox::Ok);
            });
            QVERIFY(QTest::qWaitForWindowExposed(box));
            whileShown(box);
        });
        MessageBox::show(nullptr, text);
        QVERIFY(shown);
    }

private slots:
    void showsTheTextUnderTheProgramTitle()
    {
        showing(QStringLiteral("A message"), [](QMessageBox *box) {
            QCOMPARE(box->windowTitle(), programTitle());
            QCOMPARE(box->text(), QStringLiteral("A message"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
            // Its own title bar and border, no frame asked of the window manager.
            QCOMPARE(box->windowType(), Qt::Dialog);
            QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
            const auto *bar = box->findChild<TitleBar *>();
            QVERIFY(bar);
            QCOMPARE(bar->caption(), programTitle());
            QCOMPARE(bar->barRect().bottom() + 1, box->contentsRect().top());
            // Wide enough for the whole caption; the text and OK lie below the bar.
            QVERIFY(box->width() >= bar->sizeHint().width());
            for (const QWidget *part : {static_cast<QWidget *>(box->findChild<QLabel *>(
                                            QStringLiteral("qt_msgbox_label"))),
                                        static_cast<QWidget *>(box->buttons().first())}) {
                QVERIFY(part);
                QVERIFY(box->contentsRect().contains(
                    QRect(part->mapTo(box, QPoint(0, 0)), part->size())));
            }
        });
    }

    void aKeyTakesTheOk_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Enter") << Qt::Key_Enter;
        QTest::newRow("Space") << Qt::Key_Space;
        QTest::newRow("Escape") << Qt::Key_Escape;
    }

    void aKeyTakesTheOk()
    {
        QFETCH(Qt::Key, key);
        showing(QStringLiteral("A message"), [key](QMessageBox *box) {
            QApplication::setActiveWindow(box);
            // The focus is on OK and stays there, never on the title bar.
            QTRY_COMPARE(QApplication::focusWidget(), box->buttons().first());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), box->buttons().first());
            QTest::keyClick(QApplication::focusWidget(), key);
            QTRY_VERIFY(!box->isVisible());
        });
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
