#pragma once

#include <QObject>
#include <QString>

class QXmlStreamWriter;

// The enumerations of the QenB9 configuration. Settings hold their values as
// plain numbers; files, combo boxes and reports show them by key text, which
// the static helpers look up in this class's meta-object. The declaration
// order counts: enumValueAt() numbers the keys in it, and a value with
// several keys answers with its first one.
class QenB9Globals : public QObject
{
    Q_OBJECT

public:
    explicit QenB9Globals(QObject *parent = nullptr);

    // Bits of an alert notification's "flags": the alert categories that
    // trigger it.
    enum AlertNotificationBit {
        SimpleAlert = 1,
        Email = 2,
        News = 4,
        Call = 8,
        MissedCall = 16,
        SMS_MMS = 32,
        VoiceMail = 64,
        Schedule = 128,
        HighPriority = 256,
        InstantMessage = 512
    };
    Q_DECLARE_FLAGS(AlertNotificationBits, AlertNotificationBit)
    Q_FLAG(AlertNotificationBits)

    // Value of the outputpolarity properties.
    enum OutputType {
        NoOutput = 0,
        OutputNotInverted = 0,
        OutputInverted = 1,
        OutputLowPolarity = 0,
        OutputHighPolarity = 1
    };
    Q_ENUM(OutputType)

    // Kind of input event; an input trigger code is pin index × 100 + this.
    enum InputType { NoInput = 0, InputActivation = 1, InputShort = 2, InputMedium = 3, InputLong = 4 };
    Q_ENUM(InputType)

    enum TXPower { TXPower__18dBm = 0, TXPower__12dBm = 1, TXPower__6dBm = 2, TXPower0dBm = 3 };
    Q_ENUM(TXPower)

    enum DisableWhitelist { Enable_whitelist = 0, Disable_whitelist = 1 };
    Q_ENUM(DisableWhitelist)

    enum SecurityRequest {
        Do_not_send_security_request_in_bonding_mode = 0,
        Send_security_request_in_bonding_mode = 1
    };
    Q_ENUM(SecurityRequest)

    // The chip's states; key of the per-state output objects.
    enum QenB9State { NoState = 0, StateSleep = 1, StateBonding = 2, StateConnecting = 3, StateConnected = 4 };
    Q_ENUM(QenB9State)

    enum DataObjectType { DataOutput = 0 };
    Q_ENUM(DataObjectType)

    // Active level of an input pin.
    enum Polarity { ActiveVss = 0, ActiveVcc = 1 };
    Q_ENUM(Polarity)

    // Level of an output after reset.
    enum ResetPolarity { ResetVss = 0, ResetVcc = 1, ResetVssWithHighDrive = 2, ResetVccWithHighDrive = 3 };
    Q_ENUM(ResetPolarity)

    // Alert level; key of the alert, link-loss and immediate-alert objects.
    enum OutputLevel { Off = 0, Mild = 1, High = 2 };
    Q_ENUM(OutputLevel)

    // Key of the battery-output objects.
    enum BatteryOutputLevels {
        Battery100Percent = 0,
        Battery80Percent = 1,
        Battery60Percent = 2,
        Battery40Percent = 3,
        Battery20Percent = 4
    };
    Q_ENUM(BatteryOutputLevels)

    // Selects a collection of QenB9Data.
    enum DataType {
        AlertNotification = 0,
        InputPattern = 1,
        AlertOutput = 2,
        LinkLossOutput = 3,
        GeneralData = 4,
        ImmediateAlert = 5,
        BatteryOutput = 6
    };
    Q_ENUM(DataType)

    // Where an upload stores the configuration (general-data memoryType).
    enum UploadMemoryTarget { UploadToRAM = 0, UploadToOTP = 1 };
    Q_ENUM(UploadMemoryTarget)

    // The enumerations are named by their text ("OutputLevel"); a flag
    // enumeration also answers to its flags name ("AlertNotificationBits").

    // The first key of value, or fallback for an unknown enumeration or value.
    static QString enumKey(const QString &enumName, int value, const QString &fallback);
    // The key of value made readable: removeText taken out, split into its
    // capitalised words joined by blanks, "__" shown as "-" and "_" as "/"
    // (SMS_MMS → "SMS/MMS"). A value without key gives fallback unchanged.
    static QString enumDisplayText(const QString &enumName, int value, const QString &fallback,
                                   const QString &removeText);
    // The value of the key at position (0-based, declaration order); -1 for
    // an unknown enumeration or a position outside it.
    static int enumValueAt(const QString &enumName, int position);
    // The value of key (case-sensitive); fallback when there is no such key.
    static int enumValue(const QString &enumName, const QString &key, int fallback);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QenB9Globals::AlertNotificationBits)

// A hexadecimal text as a number ("FFFF" → 65535); 0 for an empty text and
// for one that is not a hexadecimal number.
int hexTextToInt(const QString &text);

// QXmlStreamWriter::writeTextElement for a text that must read back exactly:
// a reader turns every carriage return of a text into a line feed, so each
// goes as the character reference "&#13;".
void writeExactTextElement(QXmlStreamWriter *writer, const QString &name, const QString &text);
