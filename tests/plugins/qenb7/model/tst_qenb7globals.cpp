// The QenB7 enum lookups by enum name and key text, and the shared statics.
#include "qenb7globals.h"

#include <QtTest>

// Data-driven test: for each row that a _data slot adds, QtTest runs the matching slot once, and
// QFETCH reads that row's columns by name and type.
class TestQenB7Globals : public QObject
{
    Q_OBJECT

private slots:
    void keyToValue_data();
    void keyToValue();
    void valueToKey_data();
    void valueToKey();
    void enumsByTheirOwnNames();
    void sharedStatics();
};

void TestQenB7Globals::keyToValue_data()
{
    // Each row streams its values in the order the columns are added here, so a new row must list
    // enum name, key, default and expected value in that order.
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("value");

    QTest::newRow("Mandatory") << "PropertyRequirement" << "Mandatory" << 3 << 2;
    // The lowercase key misses, so the default 3 comes back instead of Mandatory's 2.
    QTest::newRow("keys are case-sensitive") << "PropertyRequirement" << "mandatory" << 3 << 3;
    // A key that is found returns its own value even when that value is 0, rather than the default
    // 3.
    QTest::newRow("NoRequirementSet is 0, not the default") << "PropertyRequirement" << "NoRequirementSet" << 3 << 0;
    // Two spellings map to the same value, 2; valueToKey must pick one of them for that value.
    QTest::newRow("WriteWithOutResponse") << "CharacteristicPropertie" << "WriteWithOutResponse" << 0 << 2;
    QTest::newRow("WriteWithoutResponse") << "CharacteristicPropertie" << "WriteWithoutResponse" << 0 << 2;
    QTest::newRow("Broadcast") << "CharacteristicPropertie" << "Broadcast" << 0 << 64;
    QTest::newRow("key with a blank") << "CharacteristicPropertie" << "Read " << 0 << 0;
    // An empty key, or a key declared in a different enum, is not found, so the default -1 is
    // returned.
    QTest::newRow("empty key") << "CharacteristicPropertie" << "" << -1 << -1;
    QTest::newRow("key of another enum") << "CharacteristicPropertie" << "Mandatory" << -1 << -1;
    QTest::newRow("TooManyPipes") << "ErrorInAttributeServerModel" << "TooManyPipes" << 0 << 4;
    QTest::newRow("ProfileXMLVersion1_3") << "ProfileXMLTabVersion" << "ProfileXMLVersion1_3" << 0 << 3;
    QTest::newRow("QenB7_Cx") << "Device" << "QenB7_Cx" << 0 << 1;
    // The enum name must match exactly. An extra letter, another case, or the plural flag type
    // name finds no enum, so the default 7 comes back.
    QTest::newRow("enum name with a letter added") << "PropertyRequirements" << "Mandatory" << 7 << 7;
    QTest::newRow("enum name in another case") << "device" << "QenB7_Cx" << 7 << 7;
    QTest::newRow("flag type name is not an enum") << "CharacteristicProperties" << "Read" << 7 << 7;
}

void TestQenB7Globals::keyToValue()
{
    QFETCH(QString, enumName);
    QFETCH(QString, key);
    QFETCH(int, defaultValue);
    QFETCH(int, value);
    QCOMPARE(QenB7Globals::keyToValue(enumName, key, defaultValue), value);
}

void TestQenB7Globals::valueToKey_data()
{
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");

    // Value 2 has two keys, and the row expects the first one, WriteWithoutResponse.
    QTest::newRow("2 gives the first key") << "CharacteristicPropertie" << 2 << "WriteWithoutResponse";
    QTest::newRow("NoProperties") << "CharacteristicPropertie" << 0 << "NoProperties";
    // 3 is a mix of flags rather than a single enumerator, so no key matches and the supplied
    // default text is returned.
    QTest::newRow("combination of flags") << "CharacteristicPropertie" << 3 << "default";
    QTest::newRow("QenB7_Dx") << "Device" << 2 << "QenB7_Dx";
    QTest::newRow("unknown device") << "Device" << 3 << "default";
    QTest::newRow("Optional") << "PropertyRequirement" << 3 << "Optional";
    QTest::newRow("ProfileXMLVersion1_0") << "ProfileXMLTabVersion" << 0 << "ProfileXMLVersion1_0";
    QTest::newRow("TooManyAttributes") << "ErrorInAttributeServerModel" << 2 << "TooManyAttributes";
    QTest::newRow("enum name with a letter added") << "Devicex" << 2 << "default";
}

void TestQenB7Globals::valueToKey()
{
    QFETCH(QString, enumName);
    QFETCH(int, value);
    QFETCH(QString, key);
    QCOMPARE(QenB7Globals::valueToKey(enumName, value, QStringLiteral("default")), key);
}

// The enumerators carry the names of the enums themselves, in declaration
// order; the flag types have enumerators of their own only by those names.
void TestQenB7Globals::enumsByTheirOwnNames()
{
    const QMetaObject &meta = QenB7Globals::staticMetaObject;
    QStringList names;
    // Starting at enumeratorOffset limits the list to enums declared in QenB7Globals itself,
    // leaving out any from base classes.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i)
        names << QString::fromLatin1(meta.enumerator(i).enumName());
    QCOMPARE(names, QStringList({"ErrorInAttributeServerModel", "ProfileXMLTabVersion",
                                 "CharacteristicPropertie", "PropertyRequirement", "Device"}));

    // The flag types accept | and |= on their enumerators, and casting to int gives the OR of the
    // bits. With TooManyPipes at 4, adding TooManyRemoteServices gives 5.
    QenB7Globals::CharacteristicProperties properties = QenB7Globals::Read | QenB7Globals::Write;
    QCOMPARE(int(properties), 5);
    QenB7Globals::ErrorsInAttributeServerModel errors = QenB7Globals::TooManyPipes;
    errors |= QenB7Globals::TooManyRemoteServices;
    QCOMPARE(int(errors), 5);
}

void TestQenB7Globals::sharedStatics()
{
    // The shared statics are compared with exact values, so any change to a colour or message text
    // must be made here as well.
    QCOMPARE(QenB7Globals::warningColor, QColor(255, 137, 127, 255));
    QCOMPARE(QenB7Globals::revisionDOnlyText, QStringLiteral("This feature is only available on QenB7 D"));
    QCOMPARE(QenB7Globals::shortLengthDisabledText,
             QStringLiteral("Advertising short length is disabled when writeable device name is enabled"));
    QCOMPARE(QenB7Globals::pressF1Text, QStringLiteral("Press F1 to open help which explaisn this feature"));
}

// This builds a main that runs every private slot with a QCoreApplication, without creating a GUI
// application.
QTEST_GUILESS_MAIN(TestQenB7Globals)
#include "tst_qenb7globals.moc"
