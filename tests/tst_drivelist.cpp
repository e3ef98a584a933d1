/*
 * Tests the drive-selection list widget: which volume it selects for a path, when it signals, and
 * how it treats volumes that are gone, silent or unopenable. Most tests feed a fixed volume list
 * through setVolumes, call setDrive or pick an entry, then compare drive(), currentIndex() and the
 * signals seen. A path that cannot be selected makes setDrive throw FsError, while a refused user
 * pick arrives through pickRefused; both leave the previous drive in place. Two tests mount real
 * file systems and are skipped where mounting is not possible.
 */
#include "platform/controls/DriveList.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"

#include "HungFuseMount.h"
#include "TmpfsMount.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Volume paths are raw bytes while the test data uses QString, so this encodes a name the way Qt
// hands it to the file system.
QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// Qt Test runs initTestCase first, then each private slot as a test, once per row where a matching
// _data slot exists. Each test builds its own DriveList, so no selection carries over.
class TestDriveList : public QObject
{
    Q_OBJECT
private slots:
    // Before any list asks its volumes on threads: only one thread may leave.
    void initTestCase() { keepMountsPrivate(); }

    void startsOnTheVolumeOfTheCurrentFolder()
    {
        DriveList drives;
        const QList<Volume> mounted = mountedVolumes();
        QCOMPARE(drives.volumes(), mounted);
        const qsizetype index = volumeIndexForPath(mounted, currentFolder());
        QVERIFY(index >= 0);
        QCOMPARE(drives.drive(), mounted[index].mountPoint);
        QCOMPARE(drives.currentIndex(), int(index));
    }

    void showsOneEntryPerVolume()
    {
        DriveList drives;
        // The first volume has an empty label, so its text is the bare mount point; the second
        // gets its label in square brackets.
        const QList<Volume> volumes{{"/", {}}, {"/media/stick", QStringLiteral("PHOTOS")}};
        drives.setVolumes(volumes);
        QCOMPARE(drives.count(), 2);
        QCOMPARE(drives.itemText(0), QStringLiteral("/"));
        QCOMPARE(drives.itemText(1), QStringLiteral("/media/stick [PHOTOS]"));
    }

    void selectsTheVolumeHoldingAPath_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for the fed volume's mount point
        QTest::addColumn<QString>("expected");
        QTest::newRow("the mount point") << "@"
                                         << "@";
        // Both fed volumes hold this path, since "/" holds every absolute path; the deeper mount
        // point must win. The subfolder is never created, so selection depends on the volume and
        // not on the folder existing.
        QTest::newRow("a folder on it") << "@/deeper/still"
                                        << "@";
        QTest::newRow("drive text") << "C:"
                                    << "/";
        QTest::newRow("any drive letter") << "d:"
                                          << "/";
        QTest::newRow("drive text with a path") << "C:\\PICS"
                                                << "/";
        QTest::newRow("a folder on the root") << "/usr"
                                              << "/";
    }
    void selectsTheVolumeHoldingAPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        DriveList drives;
        // The second volume is a real folder because setDrive throws for a mount point it cannot
        // open.
        drives.setVolumes({{"/", {}}, {bytes(mountPoint.path()), {}}});
        drives.setDrive(bytes(path.replace(QLatin1Char('@'), mountPoint.path())));
        QCOMPARE(drives.drive(), bytes(expected.replace(QLatin1Char('@'), mountPoint.path())));
        // replace() changed expected in place on the line above, so "@" is already the temporary
        // path here. Only rows expecting "/" give index 0.
        QCOMPARE(drives.currentIndex(), expected == QLatin1String("/") ? 0 : 1);
    }

    void signalsEachChangeOnceAndSynchronously()
    {
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        const QByteArray other = bytes(mountPoint.path());
        DriveList drives;
        drives.setVolumes({{"/", {}}, {other, {}}});
        // Moves to "/" before connecting, so the starting position does not depend on the current
        // folder and this move is not recorded.
        drives.setDrive("C:");

        QList<QByteArray> seen;
        // Reading drive() inside the slot shows that the new value is already set when the signal
        // fires. A spy counting emissions would not show that.
        connect(&drives, &DriveList::driveChanged, this, [&] { seen.append(drives.drive()); });
        drives.setDrive(other + "/sub");
        QCOMPARE(seen, QList<QByteArray>{other});
        drives.setDrive(other);
        // A different folder on the same volume is no change of drive, so seen still holds one
        // entry.
        drives.setDrive(other + "/elsewhere");
        QCOMPARE(seen, QList<QByteArray>{other});
        drives.setDrive("/");
        QCOMPARE(seen, (QList<QByteArray>{other, "/"}));
        // Drive text resolves to "/", which is already selected, so the count stays at 2.
        drives.setDrive("C:");
        QCOMPARE(seen.size(), 2);
    }

    void failsForAVolumeThatIsNotThere_data()
    {
        QTest::addColumn<QString>("mountPoint"); // "@" is a temporary folder
        QTest::newRow("unmounted, folder gone") << "@/gone";
        QTest::newRow("a file stands there") << "@/file";
    }
    void failsForAVolumeThatIsNotThere()
    {
        QFETCH(QString, mountPoint);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Created for both rows, but only "@/file" points at it: there the path exists yet is not
        // a folder. "@/gone" does not exist at all.
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray missing = bytes(mountPoint.replace(QLatin1Char('@'), dir.path()));

        DriveList drives;
        drives.setVolumes({{"/", {}}, {missing, {}}});
        drives.setDrive("/");
        QSignalSpy changes(&drives, &DriveList::driveChanged);
        try {
            drives.setDrive(missing + "/DCIM");
            QFAIL("setDrive did not fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrDeviceUnavailable));
            // The error names the mount point, not the requested path with "/DCIM" on the end.
            QCOMPARE(error.path(), missing);
        }
        QCOMPARE(drives.drive(), QByteArray("/"));
        QCOMPARE(drives.currentIndex(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void failsForAPathNoVolumeHolds()
    {
        DriveList drives;
        drives.setVolumes({{"/", {}}});
        QSignalSpy changes(&drives, &DriveList::driveChanged);
        try {
            // A relative path does not lie under "/", so no fed volume matches and there is
            // nothing to fall back on.
            drives.setDrive("relative/path");
            QFAIL("setDrive did not fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrDeviceUnavailable));
        }
        QCOMPARE(drives.drive(), QByteArray("/"));
        QCOMPARE(changes.count(), 0);
    }

    void theUsersPickOfAVolumeThatCannotBeOpenedIsRefused()
    {
        QTemporaryDir stick;
        QVERIFY(stick.isValid());
        DriveList drives;
        // The unopenable volume sits at index 1, so a single Down key from "/" lands on it.
        drives.setVolumes({{"/", {}}, {"/nonexistent/card", {}}, {bytes(stick.path()), {}}});
        drives.setDrive("/");
        QList<QByteArray> seen;
        connect(&drives, &DriveList::driveChanged, this, [&] { seen.append(drives.drive()); });
        QList<int> refused;
        connect(&drives, &DriveList::pickRefused, this,
                [&](const FsError &error) { refused.append(error.number()); });
        drives.setFocus();

        QTest::keyClick(&drives, Qt::Key_Down);
        QCOMPARE(refused, QList<int>{ErrDeviceUnavailable});
        QCOMPARE(drives.drive(), QByteArray("/"));
        QCOMPARE(drives.currentIndex(), 0);
        QVERIFY(seen.isEmpty());

        // Setting the index counts as a pick too. This volume opens, so driveChanged fires and the
        // number of refusals stays at 1.
        drives.setCurrentIndex(2);
        QCOMPARE(seen, QList<QByteArray>{bytes(stick.path())});
        QCOMPARE(refused.size(), 1);
    }

    void aVolumeUnmountedWhileTheListIsOpenIsRefused()
    {
        // The process id keeps the mount points of concurrent test runs apart.
        const QByteArray at =
            "/mnt/ordwick-card-" + QByteArray::number(QCoreApplication::applicationPid());
        // Declared before card so that it runs after card's destructor: locals are destroyed in
        // reverse order, and rmdir cannot remove a folder that is still a mount point.
        const auto removeFolder = qScopeGuard([&] { QDir().rmdir(QString::fromUtf8(at)); });
        TmpfsMount card(at);
        if (!card.isMounted())
            QSKIP("cannot mount a tmpfs in a mount namespace of our own");
        DriveList drives;
        const int index = int(volumeIndexForPath(drives.volumes(), card.path()));
        QVERIFY(index > 0);
        // A found index is not enough: a volume higher up would also hold this path. Comparing
        // mount points proves that the card has its own entry.
        QCOMPARE(drives.volumes()[index].mountPoint, card.path());
        // Readiness arrives later, so this keeps the event loop running until it does. Seeing
        // Ready first ties the later refusal to the unmount.
        QTRY_COMPARE(drives.readiness(card.path()), DriveList::Readiness::Ready);
        const QByteArray before = drives.drive();
        QSignalSpy changes(&drives, &DriveList::driveChanged);
        QList<FsError> refused;
        connect(&drives, &DriveList::pickRefused, this,
                [&](const FsError &error) { refused.append(error); });

        // Pulled while the list is open; its mount point is now an empty folder of "/".
        drives.showPopup();
        QVERIFY(card.unmount());
        drives.setCurrentIndex(index);
        drives.hidePopup();

        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].number(), int(ErrDeviceUnavailable));
        QCOMPARE(refused[0].path(), card.path());
        QCOMPARE(drives.drive(), before);
        QCOMPARE(changes.count(), 0);
        // The index may shift when the list is rebuilt, so the selected entry is checked by its
        // mount point.
        QCOMPARE(drives.volumes()[drives.currentIndex()].mountPoint, before);
        // With the card gone from volumes(), its path now belongs to another volume, so the lookup
        // gives a different index.
        QVERIFY(volumeIndexForPath(drives.volumes(), card.path()) != index);
    }

    void showsAVolumeThatCannotBeOpenedAsNotReady()
    {
        DriveList drives;
        drives.setVolumes({{"/", {}}, {"/nonexistent/card", QStringLiteral("CARD")}});
        QTRY_COMPARE(drives.itemText(1), QStringLiteral("/nonexistent/card [CARD] (not ready)"));
        QCOMPARE(drives.readiness("/nonexistent/card"), DriveList::Readiness::NotReady);
        QCOMPARE(drives.itemText(0), QStringLiteral("/"));
        QCOMPARE(drives.readiness("/"), DriveList::Readiness::Ready);
    }

    void aVolumeThatDoesNotAnswerIsNotReady()
    {
        HungFuseMount hung("/mnt/ordwick-hung-" +
                           QByteArray::number(QCoreApplication::applicationPid()));
        if (!hung.isMounted())
            QSKIP("cannot mount a FUSE file system in a mount namespace of our own");
        DriveList drives;
        const int index = int(volumeIndexForPath(drives.volumes(), hung.path()));
        QVERIFY(index > 0);
        QCOMPARE(drives.volumes()[index].mountPoint, hung.path());
        // The silent volume must not disturb the initial selection, which still follows the
        // current folder.
        QCOMPARE(
            drives.drive(),
            drives.volumes()[volumeIndexForPath(drives.volumes(), currentFolder())].mountPoint);
        QTRY_COMPARE(drives.readiness(hung.path()), DriveList::Readiness::NotReady);
        QCOMPARE(drives.itemText(index), QString::fromUtf8(hung.path()) + " (not ready)");

        // Still silent: refused at once, without asking it again.
        QSignalSpy changes(&drives, &DriveList::driveChanged);
        try {
            drives.setDrive(hung.path() + "/DCIM");
            QFAIL("setDrive did not fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrDeviceUnavailable));
            QCOMPARE(error.path(), hung.path());
        }
        QCOMPARE(changes.count(), 0);
        // One silent volume must not block a move to another.
        drives.setDrive("/");
        QCOMPARE(drives.drive(), QByteArray("/"));
    }

    void openingTheListKeepsFedVolumes()
    {
        DriveList drives;
        const QList<Volume> fed{{"/", {}}, {"/media/fed", {}}};
        drives.setVolumes(fed);
        // Opening a list taken from the system drops unmounted volumes, as the unmount test shows;
        // a list set by setVolumes must survive opening unchanged.
        drives.showPopup();
        QCOMPARE(drives.volumes(), fed);
        drives.hidePopup();
    }

    void newVolumesKeepTheDriveWhenListed()
    {
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        const QByteArray stick = bytes(mountPoint.path());
        DriveList drives;
        drives.setVolumes({{"/", {}}, {stick, {}}});
        drives.setDrive(stick);
        QSignalSpy changes(&drives, &DriveList::driveChanged);

        drives.setVolumes({{"/", {}}, {"/media/cd", {}}, {stick, {}}});
        QCOMPARE(drives.drive(), stick);
        // The stick moves from index 1 to 2 because a volume was inserted before it. The selection
        // follows the mount point, and a changed index alone emits nothing.
        QCOMPARE(drives.currentIndex(), 2);
        QCOMPARE(changes.count(), 0);

        // The stick is gone: it stays the drive, shown as gone, until the user picks one.
        drives.setVolumes({{"/", {}}, {"/media/cd", {}}});
        QCOMPARE(drives.drive(), stick);
        QCOMPARE(drives.currentText(), QString::fromUtf8(stick) + QStringLiteral(" (gone)"));
        // The entry marked as gone is only displayed; volumes() returns just what was fed.
        QCOMPARE(drives.volumes(), (QList<Volume>{{"/", {}}, {"/media/cd", {}}}));
        QCOMPARE(changes.count(), 0);
        drives.setCurrentIndex(0);
        QCOMPARE(drives.drive(), QByteArray("/"));
        QCOMPARE(changes.count(), 1);
        // Once another drive is picked, the gone entry disappears and only the two fed volumes
        // remain.
        QCOMPARE(drives.count(), 2);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(TestDriveList)
#include "tst_drivelist.moc"
