/*
 * Tests how mount information becomes a list of volumes, how a volume is written out, and which
 * volume holds a given path. The parser rows mostly build their input with line() and reduce the
 * result with mountPoints(), so the order of the volumes is checked along with the choice. The
 * path lookup runs on a small fixed list instead. mountedVolumes takes no input, so its test
 * asserts only that the list begins with the root.
 */
#include "platform/fs/Volume.h"

#include <QTest>

namespace {

// Builds one line in the layout of /proc/self/mountinfo: the mount point is the fifth field, and
// type and source follow the lone hyphen. Arguments go in as they are, so a space in a path has to
// be passed as \040. The closing newline lets lines be joined with +.
QByteArray line(const QByteArray &mountPoint, const QByteArray &type, const QByteArray &source)
{
    return "36 25 8:1 / " + mountPoint + " rw,relatime shared:1 - " + type + ' ' + source + " rw\n";
}

QList<QByteArray> mountPoints(const QList<Volume> &volumes)
{
    QList<QByteArray> points;
    for (const Volume &volume : volumes)
        points.append(volume.mountPoint);
    return points;
}

} // namespace

class TestVolume : public QObject
{
    Q_OBJECT
private slots:
    void picksVolumes_data()
    {
        QTest::addColumn<QByteArray>("mountInfo");
        QTest::addColumn<QList<QByteArray>>("expected");

        // Only the root changes place; the other volumes keep the order of their lines.
        QTest::newRow("root first though mounted later")
            << line("/boot", "ext4", "/dev/sda1") + line("/", "ext4", "/dev/sda2")
            << QList<QByteArray>{"/", "/boot"};
        QTest::newRow("root of any kind")
            << line("/", "overlay", "overlay") << QList<QByteArray>{"/"};
        // The parser supplies the root when no line names it, which is why later rows without a
        // root line still expect "/" first.
        QTest::newRow("root even when missing") << QByteArray() << QList<QByteArray>{"/"};
        QTest::newRow("pseudo file systems dropped")
            << line("/", "ext4", "/dev/sda2") + line("/proc", "proc", "proc") +
                   line("/sys", "sysfs", "sysfs") + line("/dev", "devtmpfs", "udev") +
                   line("/run", "tmpfs", "tmpfs") + line("/dev/shm", "tmpfs", "tmpfs") +
                   line("/sys/fs/cgroup", "cgroup2", "cgroup2") + line("/home", "ext4", "/dev/sdb1")
            << QList<QByteArray>{"/", "/home"};
        // Here the place decides: tmpfs is dropped at /run in the row above but kept at /mnt/ram.
        QTest::newRow("removable media")
            << line("/media/anna/STICK", "vfat", "/dev/sdc1") +
                   line("/run/media/bob/CARD", "exfat", "/dev/mmcblk0p1") +
                   line("/mnt/share", "nfs4", "server:/export") +
                   line("/mnt/ram", "tmpfs", "tmpfs") + line("/media/cd", "iso9660", "/dev/sr0")
            << QList<QByteArray>{"/",          "/media/anna/STICK", "/run/media/bob/CARD",
                                 "/mnt/share", "/mnt/ram",          "/media/cd"};
        QTest::newRow("pseudo file systems under media folders dropped")
            << line("/mnt/proc", "proc", "proc") + line("/media/auto", "autofs", "systemd-1")
            << QList<QByteArray>{"/"};
        // These paths merely begin with the same letters as /mnt and /media, so their tmpfs is
        // dropped as it would be elsewhere.
        QTest::newRow("media folders are whole components")
            << line("/mntx", "tmpfs", "tmpfs") + line("/mediaa", "tmpfs", "tmpfs")
            << QList<QByteArray>{"/"};
        // All three lines share one type and source, so only the mount point can tell /home from
        // the two files.
        QTest::newRow("files a container mounts dropped")
            << line("/etc/hosts", "ext4", "/dev/vda") +
                   line("/etc/resolv.conf", "ext4", "/dev/vda") + line("/home", "ext4", "/dev/vda")
            << QList<QByteArray>{"/", "/home"};
        QTest::newRow("package images dropped")
            << line("/snap/core/1", "squashfs", "/dev/loop0") << QList<QByteArray>{"/"};
        // The two /data lines differ in source and still give one volume, as the mount point is
        // what counts.
        QTest::newRow("each mount point once")
            << line("/data", "ext4", "/dev/sdb1") + line("/data", "ext4", "/dev/sdb2") +
                   line("/", "ext4", "/dev/sda1")
            << QList<QByteArray>{"/", "/data"};
        // Paths in mount information carry a space, tab and backslash as three octal digits: 040
        // is 32, 011 is 9 and 134 is 92.
        QTest::newRow("octal escapes")
            << line("/media/anna/MY\\040STICK", "vfat", "/dev/sdc1") +
                   line("/mnt/tab\\011and\\134slash", "ext4", "/dev/sdd1")
            << QList<QByteArray>{"/", "/media/anna/MY STICK", "/mnt/tab\tand\\slash"};
        // The first line has two fields before the hyphen and the second has none, so the type
        // must be found from the hyphen, not at a fixed position.
        QTest::newRow("optional fields and no optional fields")
            << QByteArray("40 1 8:1 / /srv rw master:1 shared:2 - xfs /dev/sde1 rw\n"
                          "41 1 8:2 / /opt rw - ext4 /dev/sde2 rw\n")
            << QList<QByteArray>{"/", "/srv", "/opt"};
        // A bad line costs only itself: /home, after the malformed ones, is still read.
        QTest::newRow("malformed lines skipped")
            << QByteArray("garbage\n\n1 2 3\n") + line("/home", "ext4", "/dev/sdb1")
            << QList<QByteArray>{"/", "/home"};
    }
    void picksVolumes()
    {
        QFETCH(QByteArray, mountInfo);
        QFETCH(QList<QByteArray>, expected);
        const QList<Volume> volumes = parseMountInfo(mountInfo);
        QCOMPARE(mountPoints(volumes), expected);
        // Mount information has no field for a label, so parsing has to leave it empty.
        for (const Volume &volume : volumes)
            QVERIFY(volume.label.isEmpty());
    }

    void showsMountPointAndLabel()
    {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((Volume{"/media/x", QStringLiteral("STICK")}.displayText()),
                 QStringLiteral("/media/x [STICK]"));
        QCOMPARE((Volume{"/", {}}.displayText()), QStringLiteral("/"));
        // A medium's label or mount point cannot break the drive list's line.
        QCOMPARE((Volume{"/media/a\nb", QStringLiteral("MY\r\nSTICK")}.displayText()),
                 QStringLiteral("/media/a\\x{0A}b [MY\\x{0D}\\x{0A}STICK]"));
    }

    void findsTheVolumeHoldingAPath_data()
    {
        QTest::addColumn<QByteArray>("path");
        // An index into the list that findsTheVolumeHoldingAPath builds: 0 is /, 1 is /mnt, 2 is
        // /mnt/usb, and -1 means no volume.
        QTest::addColumn<int>("expected");
        QTest::newRow("root") << QByteArray("/") << 0;
        QTest::newRow("a folder on the root") << QByteArray("/home/anna") << 0;
        QTest::newRow("the mount point itself") << QByteArray("/mnt") << 1;
        QTest::newRow("below a mount point") << QByteArray("/mnt/photos") << 1;
        QTest::newRow("deepest mount point wins") << QByteArray("/mnt/usb/DCIM") << 2;
        QTest::newRow("deepest, listed before") << QByteArray("/mnt/usb/a/b") << 2;
        QTest::newRow("whole components only") << QByteArray("/mntx/file") << 0;
        // /mnt/usb2 is not below /mnt/usb, so the answer falls back to /mnt, not to the root.
        QTest::newRow("prefix of a name") << QByteArray("/mnt/usb2") << 1;
        QTest::newRow("trailing slash") << QByteArray("/mnt/usb/") << 2;
        // Without a leading slash a path belongs to no volume, not even the root.
        QTest::newRow("relative path") << QByteArray("mnt/usb") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void findsTheVolumeHoldingAPath()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, expected);
        const QList<Volume> volumes{{"/", {}}, {"/mnt", {}}, {"/mnt/usb", {}}};
        QCOMPARE(volumeIndexForPath(volumes, path), qsizetype(expected));
    }

    void noVolumeWithoutVolumes() { QCOMPARE(volumeIndexForPath({}, "/"), qsizetype(-1)); }

    void mountedVolumesStartAtTheRoot()
    {
        const QList<Volume> volumes = mountedVolumes();
        // QVERIFY leaves the test when it fails, so first() is not reached with an empty list.
        QVERIFY(!volumes.isEmpty());
        QCOMPARE(volumes.first().mountPoint, QByteArray("/"));
    }
};

QTEST_APPLESS_MAIN(TestVolume)
#include "tst_volume.moc"
