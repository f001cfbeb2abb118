#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The enums shared by the QenB7 profile model, the template libraries, the
// profile editor and the settings pages, declared to the meta-object so that
// key texts (as they stand in template files) turn into values and back.
// Never instantiated; only its static meta-object is used.
class QenB7Globals : public QObject
{
    Q_OBJECT

public:
    enum ErrorInAttributeServerModel {
        NoErrors = 0,
        TooManyRemoteServices = 1,
        TooManyAttributes = 2,
        TooManyPipes = 4
    };
    Q_ENUM(ErrorInAttributeServerModel)
    Q_DECLARE_FLAGS(ErrorsInAttributeServerModel, ErrorInAttributeServerModel)

    enum ProfileXMLTabVersion {
        ProfileXMLVersion1_0 = 0,
        ProfileXMLVersion1_1 = 1,
        ProfileXMLVersion1_2 = 2,
        ProfileXMLVersion1_3 = 3
    };
    Q_ENUM(ProfileXMLTabVersion)

    // The bit values are this program's own, not the GATT properties octet.
    // WriteWithOutResponse is a second key for 2, accepted when reading.
    enum CharacteristicPropertie {
        NoProperties = 0,
        Read = 1,
        WriteWithoutResponse = 2,
        WriteWithOutResponse = 2,
        Write = 4,
        Notify = 8,
        Indicate = 16,
        SignedWrite = 32,
        Broadcast = 64
    };
    Q_ENUM(CharacteristicPropertie)
    Q_DECLARE_FLAGS(CharacteristicProperties, CharacteristicPropertie)

    enum PropertyRequirement {
        NoRequirementSet = 0,
        Excluded = 1,
        Mandatory = 2,
        Optional = 3
    };
    Q_ENUM(PropertyRequirement)

    // Chip revision of the profile: QenB7 revision B, C or D.
    enum Device {
        QenB7_Bx = 0,
        QenB7_Cx = 1,
        QenB7_Dx = 2
    };
    Q_ENUM(Device)

    // The value of the key in the enum named enumName (case-sensitive
    // names and keys), or defaultValue when either is unknown.
    static int keyToValue(const QString &enumName, const QString &key, int defaultValue);
    // The first key of that value (a combination of flags has none), or
    // defaultText when the enum or the value is unknown.
    static QString valueToKey(const QString &enumName, int value, const QString &defaultText);

    // Background of inputs and rows that are not acceptable.
    static const QColor warningColor;
    // Tool tips of the editor and settings pages.
    static const QString revisionDOnlyText;
    static const QString shortLengthDisabledText;
    static const QString pressF1Text;

private:
    QenB7Globals() = delete;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QenB7Globals::ErrorsInAttributeServerModel)
Q_DECLARE_OPERATORS_FOR_FLAGS(QenB7Globals::CharacteristicProperties)
