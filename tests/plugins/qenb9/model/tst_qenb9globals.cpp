// The enumerations of the QenB9 configuration and their key-text helpers.
#include "qenb9globals.h"

#include <QMetaEnum>
#include <QTest>

// Data-driven checks of the QenB9Globals key, value and display-text helpers and of hexTextToInt,
// plus a check that pins every enumeration's keys in declaration order.
class tst_QenB9Globals : public QObject
{
    Q_OBJECT

private slots:
    void helpers_data();
    void helpers();
    void declarationOrder();
};

void tst_QenB9Globals::helpers_data()
{
    // helper: which helper runs; number: the value or position; text: the
    // key (enumValue), the text to remove (enumDisplayText) or the hex text.
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // A QVariant, so one column holds both the text results of enumKey and enumDisplayText and the
    // int results of the other helpers.
    QTest::addColumn<QVariant>("expected");

    // enumKey with fallback "x": the first key of a value.
    QTest::newRow("key OutputType 1") << "enumKey" << "OutputType" << 1 << "" << QVariant("OutputInverted");
    QTest::newRow("key OutputType 0 is its first key") << "enumKey" << "OutputType" << 0 << "" << QVariant("NoOutput");
    // OutputLevel has only Off, Mild and High, and High is 2 per the enumValue rows, so 7 names no
    // key and the fallback "x" comes back.
    QTest::newRow("key OutputLevel 7") << "enumKey" << "OutputLevel" << 7 << "" << QVariant("x");
    QTest::newRow("key unknown enumeration") << "enumKey" << "Nothing" << 0 << "" << QVariant("x");
    QTest::newRow("key flag bit") << "enumKey" << "AlertNotificationBit" << 32 << "" << QVariant("SMS_MMS");
    // The flags type name AlertNotificationBits resolves too: 512 is bit 9, the tenth key,
    // InstantMessage.
    QTest::newRow("key by flags name") << "enumKey" << "AlertNotificationBits" << 512 << "" << QVariant("InstantMessage");
    // 40 is 32 | 8, SMS_MMS plus Call; no single key has that value, so two set bits give the
    // fallback rather than a list of keys.
    QTest::newRow("key two bits") << "enumKey" << "AlertNotificationBit" << 40 << "" << QVariant("x");
    QTest::newRow("key State") << "enumKey" << "QenB9State" << 4 << "" << QVariant("StateConnected");

    // enumValue with fallback -7.
    QTest::newRow("value High") << "enumValue" << "OutputLevel" << 0 << "High" << QVariant(2);
    QTest::newRow("value empty key") << "enumValue" << "OutputLevel" << 0 << "" << QVariant(-7);
    QTest::newRow("value unknown key") << "enumValue" << "OutputLevel" << 0 << "Highest" << QVariant(-7);
    // Keys match case-sensitively: "high" does not find High.
    QTest::newRow("value is case-sensitive") << "enumValue" << "OutputLevel" << 0 << "high" << QVariant(-7);
    QTest::newRow("value unknown enumeration") << "enumValue" << "Nothing" << 0 << "High" << QVariant(-7);
    // Battery20Percent is the fifth of the five BatteryOutputLevels keys, with value 4.
    QTest::newRow("value battery level") << "enumValue" << "BatteryOutputLevels" << 0 << "Battery20Percent" << QVariant(4);

    QTest::newRow("at DataType 4") << "enumValueAt" << "DataType" << 4 << "" << QVariant(4);
    // DataType has seven keys at positions 0 to 6; position 7 is past the end and gives -1, as a
    // negative position and an unknown enumeration do below.
    QTest::newRow("at DataType 7") << "enumValueAt" << "DataType" << 7 << "" << QVariant(-1);
    QTest::newRow("at TXPower 3") << "enumValueAt" << "TXPower" << 3 << "" << QVariant(3);
    // Positions count every key, even one that shares its value with another: position 2 is
    // OutputInverted, whose value is 1.
    QTest::newRow("at OutputType 2 counts every key") << "enumValueAt" << "OutputType" << 2 << "" << QVariant(1);
    QTest::newRow("at negative position") << "enumValueAt" << "TXPower" << -1 << "" << QVariant(-1);
    QTest::newRow("at unknown enumeration") << "enumValueAt" << "Nothing" << 0 << "" << QVariant(-1);

    // enumDisplayText with fallback "No_such__key", which comes back unchanged.
    QTest::newRow("display SimpleAlert") << "enumDisplayText" << "AlertNotificationBit" << 1 << "" << QVariant("Simple Alert");
    QTest::newRow("display MissedCall") << "enumDisplayText" << "AlertNotificationBit" << 16 << "" << QVariant("Missed Call");
    // The underscore in SMS_MMS shows as a slash.
    QTest::newRow("display SMS_MMS") << "enumDisplayText" << "AlertNotificationBit" << 32 << "" << QVariant("SMS/MMS");
    QTest::newRow("display InstantMessage") << "enumDisplayText" << "AlertNotificationBit" << 512 << "" << QVariant("Instant Message");
    QTest::newRow("display Email") << "enumDisplayText" << "AlertNotificationBit" << 2 << "" << QVariant("Email");
    // The fourth argument removes a word: ResetVssWithHighDrive, value 2, loses Reset and becomes
    // Vss With High Drive.
    QTest::newRow("display without Reset") << "enumDisplayText" << "ResetPolarity" << 2 << "Reset" << QVariant("Vss With High Drive");
    QTest::newRow("display without Input") << "enumDisplayText" << "InputType" << 1 << "Input" << QVariant("Activation");
    // Disable_whitelist gives only Disable: the lower-case word after the underscore is dropped.
    QTest::newRow("display only capitalised words") << "enumDisplayText" << "DisableWhitelist" << 1 << "" << QVariant("Disable");
    // Polarity has no key with value 5, so the fallback is returned exactly as given and is not
    // split into words.
    QTest::newRow("display value without key") << "enumDisplayText" << "Polarity" << 5 << "" << QVariant("No_such__key");
    QTest::newRow("display unknown enumeration") << "enumDisplayText" << "Nothing" << 0 << "" << QVariant("No_such__key");

    // The text is read as base 16: FFFF is 65535 and 1f is 31. Empty text, or a character that is
    // not a hex digit such as G, gives 0.
    QTest::newRow("hex FFFF") << "hexTextToInt" << "" << 0 << "FFFF" << QVariant(65535);
    QTest::newRow("hex lower case") << "hexTextToInt" << "" << 0 << "1f" << QVariant(31);
    QTest::newRow("hex empty") << "hexTextToInt" << "" << 0 << "" << QVariant(0);
    QTest::newRow("hex G1") << "hexTextToInt" << "" << 0 << "G1" << QVariant(0);
}

void tst_QenB9Globals::helpers()
{
    QFETCH(QString, helper);
    QFETCH(QString, enumName);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    QVariant actual;
    // Dispatch on the helper column. Any row that names none of the four enum helpers runs
    // hexTextToInt on the text column.
    if (helper == QLatin1String("enumKey"))
        actual = QenB9Globals::enumKey(enumName, number, QStringLiteral("x"));
    else if (helper == QLatin1String("enumValue"))
        actual = QenB9Globals::enumValue(enumName, text, -7);
    else if (helper == QLatin1String("enumValueAt"))
        actual = QenB9Globals::enumValueAt(enumName, number);
    else if (helper == QLatin1String("enumDisplayText"))
        actual = QenB9Globals::enumDisplayText(enumName, number, QStringLiteral("No_such__key"), text);
    else
        actual = hexTextToInt(text);
    QCOMPARE(actual, expected);
}

void tst_QenB9Globals::declarationOrder()
{
    // Positions count in declaration order: the generation sends
    // enumValueAt("TXPower", position), the files name keys.
    const QStringList expected = {
        "AlertNotificationBit:SimpleAlert Email News Call MissedCall SMS_MMS VoiceMail Schedule HighPriority InstantMessage",
        "OutputType:NoOutput OutputNotInverted OutputInverted OutputLowPolarity OutputHighPolarity",
        "InputType:NoInput InputActivation InputShort InputMedium InputLong",
        "TXPower:TXPower__18dBm TXPower__12dBm TXPower__6dBm TXPower0dBm",
        "DisableWhitelist:Enable_whitelist Disable_whitelist",
        "SecurityRequest:Do_not_send_security_request_in_bonding_mode Send_security_request_in_bonding_mode",
        "QenB9State:NoState StateSleep StateBonding StateConnecting StateConnected",
        "DataObjectType:DataOutput",
        "Polarity:ActiveVss ActiveVcc",
        "ResetPolarity:ResetVss ResetVcc ResetVssWithHighDrive ResetVccWithHighDrive",
        "OutputLevel:Off Mild High",
        "BatteryOutputLevels:Battery100Percent Battery80Percent Battery60Percent Battery40Percent Battery20Percent",
        "DataType:AlertNotification InputPattern AlertOutput LinkLossOutput GeneralData ImmediateAlert BatteryOutput",
        "UploadMemoryTarget:UploadToRAM UploadToOTP",
    };
    QStringList actual;
    const QMetaObject &meta = QenB9Globals::staticMetaObject;
    // Starting at enumeratorOffset lists only the enumerations that QenB9Globals declares itself,
    // not those inherited from its base class.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum metaEnum = meta.enumerator(i);
        QStringList keys;
        for (int k = 0; k < metaEnum.keyCount(); ++k)
            keys << QString::fromLatin1(metaEnum.key(k));
        // enumName() gives the enumeration's own name, so the flag enumeration is listed as
        // AlertNotificationBit rather than under its flags name.
        actual << QString::fromLatin1(metaEnum.enumName()) + QLatin1Char(':') + keys.join(QLatin1Char(' '));
    }
    // Comparing whole lines fails on any added, removed, renamed or reordered key.
    QCOMPARE(actual, expected);
    // AlertNotificationBits must be registered in the meta-object as a flag type.
    QVERIFY(QMetaEnum::fromType<QenB9Globals::AlertNotificationBits>().isFlag());
}

// Runs without a GUI application, since these checks use only the meta-object.
QTEST_GUILESS_MAIN(tst_QenB9Globals)
#include "tst_qenb9globals.moc"
