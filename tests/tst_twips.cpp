/*
 * Checks twipsToPixels against a table of twips, dpi and the whole number of pixels expected, one
 * run for each row.
 */
#include "platform/window/Twips.h"

#include <QTest>

class TestTwips : public QObject
{
    Q_OBJECT
private slots:
    void convertsAtLogicalDpi_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("fifteen twips a pixel at 96 dpi") << 9015.0 << 96.0 << 601;
        QTest::newRow("zero") << 0.0 << 96.0 << 0;
        QTest::newRow("144 dpi") << 1440.0 << 144.0 << 144;
        // 7.5 * 96 / 1440 is 0.5, so this row fails if the conversion truncates or rounds a half
        // to even.
        QTest::newRow("rounds half up") << 7.5 << 96.0 << 1;
    }
    void convertsAtLogicalDpi()
    {
        QFETCH(double, twips);
        QFETCH(double, dpi);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips, dpi), pixels);
    }
};

QTEST_MAIN(TestTwips)
#include "tst_twips.moc"
