/*
 * Checks QenM5Ctrl's enum-to-text lookup and the fixed integer values of its enums. valueToText
 * takes an enum name and a value and returns the matching key. The test expects the caller's
 * fallback when the enum name is unknown or empty, or when the value has no key. enumNumbers pins
 * chosen numeric values and requires each listed enum to be registered with the meta-object as a
 * plain enum, not as a flag.
 */
#include "qenm5ctrl.h"

#include <QtTest>

class tst_QenM5Ctrl : public QObject
{
    Q_OBJECT

private slots:
    void valueToText_data();
    void valueToText();
    void enumNumbers();
};

void tst_QenM5Ctrl::valueToText_data()
{
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<int>("value");
    // Every row passes the same fallback to valueToText, so an expected "fallback" means that no
    // key matched.
    QTest::addColumn<QString>("expected");

    QTest::newRow("user canceled") << "ProgrammingOperationsErrorMessages" << -4 << "UserCanceled";
    QTest::newRow("failed at address zero") << "ProgrammingOperationsErrorMessages" << -11 << "FailedAtAddressZero";
    QTest::newRow("infopage finished") << "InfopageValue" << 18 << "InfopageFinished";
    QTest::newRow("read disable mainblock") << "InfopageValue" << 14 << "ReadDisableMainblock";
    QTest::newRow("dongle") << "FlashTarget" << 3 << "FlashTargetDongle";
    // 255 has its own key in FlashTarget, but 4 has none, so the next row falls back.
    QTest::newRow("unknown target") << "FlashTarget" << 255 << "FlashTargetUnknown";
    QTest::newRow("value without key") << "FlashTarget" << 4 << "fallback";
    // An unknown or empty enum name gives the fallback instead of an error.
    QTest::newRow("unknown enum") << "NoSuchEnum" << 0 << "fallback";
    QTest::newRow("segger unknown") << "SeggerBoardType" << 256 << "SeggerBoardTypeUnknown";
    QTest::newRow("read condition flag") << "ReadCondition" << 4 << "ReadOnlyWhenReadNVDataFlagIsSet";
    QTest::newRow("empty name") << "" << 0 << "fallback";
}

void tst_QenM5Ctrl::valueToText()
{
    QFETCH(QString, enumName);
    QFETCH(int, value);
    QFETCH(QString, expected);
    // The fallback given here is the text that the "fallback" rows expect.
    QCOMPARE(QenM5Ctrl::valueToText(enumName, value, QStringLiteral("fallback")), expected);
}

// These numbers travel between deliverables and into stored reports.
void tst_QenM5Ctrl::enumNumbers()
{
    QCOMPARE(int(QenM5Ctrl::FlashTargetISP), 2);
    QCOMPARE(int(QenM5Ctrl::StopTask), 4);
    QCOMPARE(int(QenM5Ctrl::OtherEarliest), 16);
    QCOMPARE(int(QenM5Ctrl::LastBoard), 254);
    QCOMPARE(int(QenM5Ctrl::UnusedBoard), 255);
    QCOMPARE(int(QenM5Ctrl::CouldNotEnableInfopage), -10);
    QCOMPARE(int(QenM5Ctrl::InfopageFailed), -1);
    QCOMPARE(int(QenM5Ctrl::BootloaderFunctionStop), 3);
    QCOMPARE(int(QenM5Ctrl::NotAvailable), 2);
    QCOMPARE(int(QenM5Ctrl::QenU3_16), 1);
    QCOMPARE(int(QenM5Ctrl::InfopageNAN), 5);
    QCOMPARE(int(QenM5Ctrl::SeggerBoardTypeJLinkLite), 4);

    // The names are looked up in the class's static meta-object, so no instance is needed.
    const QMetaObject &mo = QenM5Ctrl::staticMetaObject;
    const char *names[] = {"FlashTarget", "ConnectionType", "CMTask", "BoardIDScheme",
                           "ProgrammingOperationsErrorMessages", "BootloaderFunction", "Status",
                           "QenU3Variants", "InfopageValue", "InfopageModifiable",
                           "ReadCondition", "SeggerBoardType"};
    for (const char *name : names) {
        const int index = mo.indexOfEnumerator(name);
        // A negative index means the enum is not registered; QVERIFY2 puts the enum's name in the
        // failure message.
        QVERIFY2(index >= 0, name);
        // isFlag is true only for enums declared as flags, so each listed enum must be a plain
        // enumeration.
        QVERIFY2(!mo.enumerator(index).isFlag(), name);
    }
}

QTEST_GUILESS_MAIN(tst_QenM5Ctrl)
#include "tst_qenm5ctrl.moc"
