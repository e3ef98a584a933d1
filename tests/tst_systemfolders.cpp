/*
 * Checks which paths SystemFolders counts as the operating system's, using Qt Test tables: each
 * _data slot fills rows and the slot of the same name runs once per row. The tests approach the
 * class in three ways: contains() gives a yes or no for a path, refusal() gives a message that is
 * empty when the folder may be used, and resolved() gives the path that remains once links and
 * dots are worked out. Most link cases are built in a fresh temporary folder, while other rows
 * rely on the machine's own /usr, /etc, /tmp and /var.
 */
#include "sift/SystemFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestSystemFolders : public QObject
{
    Q_OBJECT
private slots:
    void tellsTheSystemsFoldersFromTheUsers_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("system");
        // Each path doubles as its row's name, passed through "%s" so that it is never read as a
        // format itself.
        for (const char *path :
             {"/",          "/bin",          "/boot",       "/boot/grub",     "/etc",
              "/etc/ssh",   "/lib",          "/lib64",      "/lib32",         "/libx32",
              "/libexec",   "/sbin",         "/usr",        "/usr/local/bin", "/var",
              "/var/log",   "/var/lib/dpkg", "/dev",        "/dev/shm",       "/proc",
              "/proc/self", "/sys",          "/sys/kernel", "/run",           "/run/user/1000"})
            QTest::addRow("%s", path) << QByteArray(path) << true;
        // These rows mark the edges of the rule. A match must end at a whole path component, so
        // /usrdata is not under /usr and /li is not /lib cut short. Some user folders also lie
        // inside system ones: /var/tmp is allowed although /var is not, and /run/media is allowed
        // although /run/user/1000 is not.
        for (const char *path : {"/home",
                                 "/home/ann/Pictures",
                                 "/root",
                                 "/srv",
                                 "/srv/photos",
                                 "/opt",
                                 "/opt/app",
                                 "/tmp",
                                 "/tmp/sift",
                                 "/var/tmp",
                                 "/var/tmp/cards",
                                 "/media",
                                 "/media/ann/CARD",
                                 "/mnt",
                                 "/mnt/usb",
                                 "/run/media/ann/CARD",
                                 "/usrdata",
                                 "/variable",
                                 "/etcetera",
                                 "/binaries",
                                 "/work/build",
                                 "/li",
                                 "/ru"})
            QTest::addRow("%s", path) << QByteArray(path) << false;
    }
    void tellsTheSystemsFoldersFromTheUsers()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, system);
        QCOMPARE(SystemFolders::contains(path), system);
    }

    // Links and "." or ".." lead where they lead: the folder they name is judged.
    void judgesTheFolderAPathLeadsTo_data()
    {
        QTest::addColumn<QByteArray>("path"); // relative to a temporary folder, or absolute
        QTest::addColumn<bool>("refused");
        QTest::newRow("the root") << QByteArray("/") << true;
        QTest::newRow("the root, doubled") << QByteArray("//") << true;
        QTest::newRow("out of /tmp into /etc") << QByteArray("/tmp/../etc") << true;
        QTest::newRow("out of /tmp into /etc, ending in a slash")
            << QByteArray("/tmp/../etc/") << true;
        QTest::newRow("dots into /usr") << QByteArray("/./usr/./bin/.") << true;
        QTest::newRow("a link to /usr") << QByteArray("usr-link") << true;
        QTest::newRow("a folder under a link to /usr") << QByteArray("usr-link/share") << true;
        QTest::newRow("a missing folder under /usr") << QByteArray("/usr/no-such-folder/x") << true;
        // The missing folder cannot be followed on disk, so its dots have to be worked out from
        // the text: the first ".." cancels no-such-folder, the second leaves /tmp, and /etc
        // remains.
        QTest::newRow("up from a missing folder into /etc")
            << QByteArray("/tmp/no-such-folder/../../etc") << true;
        QTest::newRow("a link to the root") << QByteArray("root-link") << true;
        // Seven steps up reach the root from a temporary folder up to seven levels deep. Extra
        // steps do no harm, since ".." at the root stays there.
        QTest::newRow("relative, climbing to the root")
            << QByteArray("../../../../../../..") << true;
        QTest::newRow("the temporary folder") << QByteArray(".") << false;
        QTest::newRow("a folder in it") << QByteArray("photos") << false;
        QTest::newRow("a link to it") << QByteArray("photos-link") << false;
        QTest::newRow("a missing folder in it") << QByteArray("no-such-folder") << false;
        QTest::newRow("/tmp") << QByteArray("/tmp") << false;
        QTest::newRow("/var/tmp") << QByteArray("/var/tmp") << false;
        // Judged by its beginning alone this would be refused as part of /var/log, but it resolves
        // to the allowed /var/tmp.
        QTest::newRow("into /var/tmp") << QByteArray("/var/log/../tmp") << false;
        QTest::newRow("out of /usr into /tmp") << QByteArray("/usr/../tmp") << false;
    }
    void judgesTheFolderAPathLeadsTo()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, refused);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("photos")));
        QVERIFY(QFile::link(QStringLiteral("/usr"), tmp.filePath(QStringLiteral("usr-link"))));
        QVERIFY(QFile::link(QStringLiteral("/"), tmp.filePath(QStringLiteral("root-link"))));
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("photos")),
                            tmp.filePath(QStringLiteral("photos-link"))));
        // Relative rows only have a meaning against the current folder, so it is moved for the
        // single call to refusal(). It is put back before the result is checked, because a failed
        // check returns at once and would leave the process in a folder that is about to be
        // deleted.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.path()));
        const QString refusal = SystemFolders::refusal(path);
        QVERIFY(QDir::setCurrent(before));
        // An empty refusal means the folder is allowed, so emptiness and refused must be
        // opposites.
        QVERIFY2(refusal.isEmpty() != refused, qPrintable(refusal));
        if (refused) {
            // The message names the folder as given, and says why.
            QVERIFY2(refusal.contains(QString::fromUtf8(path)), qPrintable(refusal));
            QVERIFY2(refusal.contains(QStringLiteral("a folder of the operating system")),
                     qPrintable(refusal));
        }
    }

    // When the given path is a link, the message has to open with the link as typed and then name
    // its target, so that a person can see why a harmless looking path was refused.
    void namesWhereALinkLeads()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString link = tmp.filePath(QStringLiteral("etc-link"));
        QVERIFY(QFile::link(QStringLiteral("/etc"), link));
        const QString refusal = SystemFolders::refusal(QFile::encodeName(link));
        QVERIFY2(refusal.startsWith(link + QStringLiteral(" is /etc, ")), qPrintable(refusal));
    }

    void resolvesWhatStandsAndJoinsTheRest_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("resolved");
        QTest::newRow("standing") << QByteArray("/tmp/../usr/bin") << QByteArray("/usr/bin");
        QTest::newRow("missing at the end")
            << QByteArray("/tmp/no-such-folder") << QByteArray("/tmp/no-such-folder");
        // Step by step: "." is dropped, x is cancelled by "..", the empty part of the double slash
        // and the closing slash vanish, and y is joined to the missing folder.
        QTest::newRow("missing, then dots")
            << QByteArray("/tmp/no-such-folder/./x/..//y/") << QByteArray("/tmp/no-such-folder/y");
        QTest::newRow("up past the root")
            << QByteArray("/no-such-folder/../../..") << QByteArray("/");
    }
    void resolvesWhatStandsAndJoinsTheRest()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, resolved);
        QCOMPARE(SystemFolders::resolved(path), resolved);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestSystemFolders)
#include "tst_systemfolders.moc"
