/*
 * Checks what a screen reader is told about the main window's controls, asking through QAccessible
 * as assistive software does. One Sorter is created and shown before the first test and shared by
 * the tests that inspect it. Tests that move a list to another drive or folder build a DriveList
 * or FolderList of their own, so the shared window keeps its state. The helpers at the top turn
 * accessible objects into strings, so a mismatch reads plainly in the test log.
 */
#include "platform/controls/DriveList.h"
#include "platform/controls/FolderList.h"
#include "platform/window/MessageBox.h"
#include "ui/main/Sorter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString accessibleName(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    // An object without an interface gives a text that matches no expected name, so the comparison
    // fails instead of a null pointer being followed.
    return interface ? interface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Every focusable object under node, the items of lists included, whose name is empty:
// what a screen reader would announce as nothing.
void collectNameless(QAccessibleInterface *node, QStringList &nameless)
{
    // The name is trimmed first, so one made of blanks counts as empty.
    if (node->state().focusable && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject *object = node->object();
        // Entries of a list have an interface but no QObject behind them, so object() can be null.
        // A widget without an objectName is reported by its class.
        const QString what = !object                          ? QStringLiteral("an item")
                             : object->objectName().isEmpty() ? object->metaObject()->className()
                                                              : object->objectName();
        nameless << QStringLiteral("role %1 of %2").arg(int(node->role())).arg(what);
    }
    // Goes down depth first; child() may return null for an index, and such a child is skipped.
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i))
            collectNameless(child, nameless);
    }
}

// The list's entries as a screen reader reads them: "name: description".
QStringList spokenEntries(FolderList &list)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&list);
    QStringList entries;
    for (int i = 0; i < interface->childCount(); ++i) {
        QAccessibleInterface *item = interface->child(i);
        entries << item->text(QAccessible::Name) + QStringLiteral(": ") +
                       item->text(QAccessible::Description);
    }
    return entries;
}

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

    QPointer<Sorter> m_sorter;

private slots:
    void initTestCase()
    {
        // Otherwise closing the last visible window would ask the application to quit in the
        // middle of the tests.
        QApplication::setQuitOnLastWindowClosed(false);
        // Message texts are sent to the test log as warnings.
        MessageBox::setAnswer(
            [](const QString &text) { qWarning("message: %s", qPrintable(text)); });
        m_sorter = new Sorter;
        m_sorter->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sorter));
    }

    void cleanupTestCase()
    {
        // Deleting clears the QPointer too, and if the window was never made this deletes null,
        // which does nothing.
        delete m_sorter;
        MessageBox::setAnswer({});
    }

    void namesEachControl_data()
    {
        // The first column finds the control, the second is the exact name it must announce.
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::newRow("Dir1") << "Dir1"
                              << "Source folder";
        QTest::newRow("File1") << "File1"
                               << "Source files";
        // The label is the mask box's buddy; the frame's caption would say "Source".
        QTest::newRow("Text1") << "Text1"
                               << "Mask";
        // Qt would name a drive box after the drive it shows.
        QTest::newRow("Drive1") << "Drive1"
                                << "Source drive";
        QTest::newRow("Drive2") << "Drive2"
                                << "Destination drive";
        QTest::newRow("Dir2") << "Dir2"
                              << "Destination folder";
        QTest::newRow("Option1") << "Option1"
                                 << "Move files";
        QTest::newRow("Option2") << "Option2"
                                 << "Copy files";
        QTest::newRow("Check1") << "Check1"
                                << "Overwrite existing files";
        // Both sit in the frame "Progress" and would take its caption.
        QTest::newRow("Text2") << "Text2"
                               << "Run log";
        QTest::newRow("ProgressBar1") << "ProgressBar1"
                                      << "Run progress";
    }

    void namesEachControl()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QWidget *control = m_sorter->findChild<QWidget *>(objectName);
        QVERIFY(control);
        QCOMPARE(accessibleName(control), name);
    }

    void namesTheDriveListsOpenLists()
    {
        // The box and the list it opens are separate accessible objects: the box is named in the
        // singular, "Source drive", and its list in the plural, "Source drives".
        for (const auto &[objectName, name] :
             {std::pair{"Drive1", "Source drives"}, std::pair{"Drive2", "Destination drives"}}) {
            auto *drives = m_sorter->findChild<QComboBox *>(QLatin1String(objectName));
            QVERIFY(drives);
            QCOMPARE(accessibleName(drives->view()), QLatin1String(name));
        }
    }

    // A listener hears which drive box it is, and the drive it shows apart from that: as
    // its value and as the selected entry of its list. The frame's caption is no label of
    // it, or a screen reader would speak "Source" in place of the name.
    void drivesSpeakTheirNameAndTheirDriveApart()
    {
        for (const char *objectName : {"Drive1", "Drive2"}) {
            auto *drives = m_sorter->findChild<QComboBox *>(QLatin1String(objectName));
            QVERIFY(drives);
            QAccessibleInterface *box = QAccessible::queryAccessibleInterface(drives);
            QCOMPARE(box->role(), QAccessible::ComboBox);
            // With an empty text the comparison of the value below could pass without proving
            // anything.
            QVERIFY(!drives->currentText().isEmpty());
            QCOMPARE(box->text(QAccessible::Value), drives->currentText());
            QVERIFY(box->text(QAccessible::Name) != drives->currentText());
            QVERIFY(box->relations(QAccessible::Label).isEmpty());
            // The list is the box's one child, and child() and indexOfChild() must agree on its
            // place, since a screen reader walks the tree in both directions.
            QCOMPARE(box->childCount(), 1);
            QCOMPARE(box->child(0)->object(), drives->view());
            QCOMPARE(box->indexOfChild(box->child(0)), 0);
            // The list's children are taken by row, so the current index of the box leads straight
            // to the selected entry.
            QVERIFY(box->child(0)->child(drives->currentIndex())->state().selected);
        }
    }

    void aDriveBoxFollowsItsDrive()
    {
        QTemporaryDir stick;
        QVERIFY(stick.isValid());
        DriveList drives;
        // Row 0 is the root and row 1 the temporary folder, which plays a second drive.
        drives.setVolumes({{"/", {}}, {QFile::encodeName(stick.path()), {}}});
        // The interface is fetched once and kept, so the checks below also show that it reads the
        // box afresh after each change.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(&drives);
        // Given no name, it is named by its drive, as any combo box.
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("/"));
        // A name that was set takes the place of the drive as the name; the drive is then heard as
        // the value alone.
        drives.setAccessibleName(QStringLiteral("Card drive"));
        drives.setDrive(QFile::encodeName(stick.path()));
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Card drive"));
        QCOMPARE(box->text(QAccessible::Value), stick.path());
        QAccessibleInterface *list = box->child(0);
        // setDrive() has moved the selection from row 0 to row 1, and the old row must have lost
        // it.
        QVERIFY(list->child(1)->state().selected);
        QVERIFY(!list->child(0)->state().selected);

        QVERIFY(box->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
        // The same action toggles: the first call opens the list, the second one closes it.
        box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(drives.view()->isVisible());
        QVERIFY(box->state().expanded);
        box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(!drives.view()->isVisible());
        // Opening and closing the list without choosing leaves the drive as it was.
        QCOMPARE(drives.drive(), QFile::encodeName(stick.path()));
    }

    void leavesNoFocusableControlNameless()
    {
        QStringList nameless;
        collectNameless(QAccessible::queryAccessibleInterface(m_sorter.data()), nameless);
        // The drive lists' popups are not children of the window until they open.
        for (const char *objectName : {"Drive1", "Drive2"}) {
            auto *drives = m_sorter->findChild<QComboBox *>(QLatin1String(objectName));
            // Queried on their own for that reason; walking the window alone would miss them.
            collectNameless(QAccessible::queryAccessibleInterface(drives->view()), nameless);
        }
        // The names are gathered before the check, so one failure reports them together.
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    }

    void folderEntriesSayWhereTheyStand_data()
    {
        QTest::addColumn<QString>("open");      // relative to the temporary folder
        QTest::addColumn<QStringList>("below"); // what the entries after it say
        // "Beta" after "alpha" pins an order that ignores case: by character code the capital B
        // (66) would come before the small a (97).
        QTest::newRow("with subfolders")
            << "top" << QStringList{"top: open folder", "alpha: subfolder", "Beta: subfolder"};
        QTest::newRow("without subfolders") << "top/alpha" << QStringList{"alpha: open folder"};
    }

    void folderEntriesSayWhereTheyStand()
    {
        QFETCH(QString, open);
        QFETCH(QStringList, below);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("top/alpha")));
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("top/Beta")));
        FolderList list;
        list.setPath(QFile::encodeName(scratch.filePath(open)));

        // Every folder above the open one contains it.
        QStringList expected{QStringLiteral("/: containing folder")};
        const QString path = QDir(scratch.filePath(open)).absolutePath();
        // For an open folder /tmp/x/top the parts are tmp, x and top. SkipEmptyParts drops the
        // empty piece before the first slash, which is why the root is put in by hand above.
        QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // The last part is the open folder itself, which the expected entries of the row already
        // begin with. In the example tmp and x remain as containing folders.
        parts.removeLast();
        for (const QString &part : parts)
            expected << part + QStringLiteral(": containing folder");
        expected += below;
        // Comparing whole lists checks the order and the number of entries along with their words.
        QCOMPARE(spokenEntries(list), expected);
    }

    void theRootSaysItIsOpen()
    {
        FolderList list;
        // Nothing contains the root, so its list has no containing folders: the open folder comes
        // first and what follows are its subfolders.
        list.setPath("/");
        const QStringList entries = spokenEntries(list);
        // first() must not be called on an empty list.
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first(), QStringLiteral("/: open folder"));
        for (qsizetype i = 1; i < entries.size(); ++i)
            QVERIFY2(entries[i].endsWith(QStringLiteral(": subfolder")), qPrintable(entries[i]));
    }
};

// QTEST_MAIN creates the QApplication, which must exist before the tests build their widgets.
QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
