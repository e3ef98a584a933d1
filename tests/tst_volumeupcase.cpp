#include "platform/fs/VolumeUpcase.h"

#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

// Reading a volume's up-case table from what claims to be one: a made-up or damaged
// start gives no table (the default one is used then), never a crash or a wild read.
// Real volumes and their own tables are read in tst_realvolumes.
class TestVolumeUpcase : public QObject
{
    Q_OBJECT
private slots:
    void refusesWhatIsNoTable_data()
    {
        QTest::addColumn<QByteArray>("image");
        QByteArray noise(1 << 20, Qt::Uninitialized);
        QRandomGenerator generator(20);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        const auto claiming = [&](const char *oem, const QList<std::pair<int, char>> &bytes) {
            QByteArray image = noise;
            image.replace(3, 8, oem);
            for (const auto &[at, value] : bytes)
                image[at] = value;
            return image;
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("shorter than a sector") << QByteArray("\xEB\x76\x90NTFS    ");
        QTest::newRow("noise") << noise;
        QTest::newRow("exFAT, noise after the name") << claiming("EXFAT   ", {});
        QTest::newRow("exFAT, sensible sizes, noise elsewhere")
            << claiming("EXFAT   ", {{108, 9}, {109, 3}});
        QTest::newRow("exFAT, clusters smaller than sectors")
            << claiming("EXFAT   ", {{108, 12}, {109, char(-4)}});
        QTest::newRow("NTFS, noise after the name") << claiming("NTFS    ", {});
        QTest::newRow("NTFS, sensible sizes, noise elsewhere")
            << claiming("NTFS    ", {{11, 0}, {12, 2}, {13, 8}, {64, char(-10)}});
        QTest::newRow("NTFS, clusters as a huge power of two")
            << claiming("NTFS    ", {{11, 0}, {12, 2}, {13, char(0x81)}, {64, char(-10)}});
    }
    void refusesWhatIsNoTable()
    {
        QFETCH(QByteArray, image);
        QTemporaryFile file;
        QVERIFY(file.open());
        QCOMPARE(file.write(image), image.size());
        QVERIFY(file.flush());
        QVERIFY(!readExfatUpcase(file.handle()));
        QVERIFY(!readNtfsUpcase(file.handle()));
    }
};

QTEST_APPLESS_MAIN(TestVolumeUpcase)
#include "tst_volumeupcase.moc"
