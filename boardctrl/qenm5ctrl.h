#pragma once

#include "qenm5ctrl_global.h"

#include <QObject>
#include <QString>

// The board library's enum holder. Every enum here is declared to the
// meta-object so that plug-ins, the console tool and stored reports can turn
// values into their key texts. The numbers are exchanged between deliverables
// and stored in files: they never change.
class QENM5CTRL_EXPORT QenM5Ctrl : public QObject
{
    Q_OBJECT

public:
    enum FlashTarget {
        FlashTargetModule = 0,
        FlashTargetExtension = 1,
        FlashTargetISP = 2,
        FlashTargetDongle = 3,
        FlashTargetUnknown = 255
    };
    Q_ENUM(FlashTarget)

    enum ConnectionType {
        NoConnection = 0,
        USBConnection = 1,
        TestConnection = 2
    };
    Q_ENUM(ConnectionType)

    enum CMTask {
        NoTask = 0,
        UpdateTask = 1,
        RemoveBoardTask = 2,
        SleepTask = 3,
        StopTask = 4
    };
    Q_ENUM(CMTask)

    enum BoardIDScheme {
        MotherboardEarliest = 0,
        OtherEarliest = 16,
        LastBoard = 254,
        UnusedBoard = 255
    };
    Q_ENUM(BoardIDScheme)

    enum ProgrammingOperationsErrorMessages {
        OperationOK = 0,
        FailedAtAddressZero = -11,
        CouldNotEnableInfopage = -10,
        CouldNotDisableInfopage = -9,
        InfopageInsane = -8,
        ReadbackBlocked = -7,
        DifferentModelSize = -6,
        UnknownOperation = -5,
        UserCanceled = -4,
        CouldNotContactBoard = -3,
        TooManyModules = -2,
        InfopageFailed = -1
    };
    Q_ENUM(ProgrammingOperationsErrorMessages)

    enum BootloaderFunction {
        BootloaderFunctionNone = 0,
        BootloaderFunctionProgram = 1,
        BootloaderFunctionVerify = 2,
        BootloaderFunctionStop = 3
    };
    Q_ENUM(BootloaderFunction)

    enum Status {
        Success = 0,
        Failure = 1,
        NotAvailable = 2
    };
    Q_ENUM(Status)

    enum QenU3Variants {
        QenU3_32 = 0,
        QenU3_16 = 1
    };
    Q_ENUM(QenU3Variants)

    enum InfopageValue {
        Identifier = 0,
        Packagetype = 1,
        PretickCompare = 2,
        FrequencyTrimming16MHz = 3,
        FrequencyTrimming32kHz = 4,
        VoltageTrimming = 5,
        Padmode0 = 6,
        Padmode1 = 7,
        Padmode2 = 8,
        Padmode3 = 9,
        CK_CLIP_HW_CNTR = 10,
        NumberOfUnprotectedPages = 11,
        FDCR = 12,
        ReadDisableInfopage = 13,
        ReadDisableMainblock = 14,
        EnableHWDebug = 15,
        EnableECC = 16,
        DAEN = 17,
        InfopageFinished = 18
    };
    Q_ENUM(InfopageValue)

    enum InfopageModifiable {
        InfopageAnyvalue = 0,
        InfopageOnOff = 1,
        InfopageOnlyDefault = 2,
        InfopageOnlyChip = 3,
        InfopageOnlyChipDisplay = 4,
        InfopageNAN = 5
    };
    Q_ENUM(InfopageModifiable)

    // Combined as flags by its users, but declared as a plain enum.
    enum ReadCondition {
        ReadMainBlock = 0,
        ReadInfopage = 1,
        ReadOnlyInDebug = 2,
        ReadOnlyWhenReadNVDataFlagIsSet = 4
    };
    Q_ENUM(ReadCondition)

    enum SeggerBoardType {
        SeggerBoardTypeNone = 0,
        SeggerBoardTypeEvaluationBoard = 1,
        SeggerBoardTypeUSBDongle = 2,
        SeggerBoardTypeJLinkLite = 4,
        SeggerBoardTypeUnknown = 256
    };
    Q_ENUM(SeggerBoardType)

    explicit QenM5Ctrl(QObject *parent = nullptr);

    // The key text of `value` in the enum called `enumName`, or `fallback`
    // when there is no such enum or no such key.
    static QString valueToText(const QString &enumName, int value, const QString &fallback);
};
