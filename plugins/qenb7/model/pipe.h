#pragma once

#include "pipecodegenerator.h"

#include <QChar>
#include <QString>
#include <QStringList>

class CharacteristicInstance;
class ProfileDescriptor;

// One data channel between the application processor and the QenB7 for one
// property of a characteristic instance or of one of its profile
// descriptors. A small value, derived and never stored: characteristic
// instances and descriptors make their pipes, the profile lists them all.
// Everything but the constructor, the setters and the static operations
// looks at the characteristic instance; without one the pipe counts as
// remote, has no period and gives empty names.
class Pipe
{
public:
    // The chip interface's pipe type bits.
    enum PipeType {
        TxBroadcast = 1,
        Tx = 2,
        TxAck = 4,
        Rx = 8,
        RxAck = 16,
        TxReq = 32,
        RxReq = 64,
        Set = 128,
        TxSign = 256,
        RxSign = 512,
        RxAckAuto = 1024
    };

    static const QChar arrowRight; // U+2192: data the QenB7 sends
    static const QChar arrowLeft;  // U+2190: data the QenB7 receives

    // property: one QenB7Globals::CharacteristicPropertie bit.
    Pipe(int property, bool ackIsAuto);

    CharacteristicInstance *characteristicInstance() const { return m_instance; }
    void setCharacteristicInstance(CharacteristicInstance *instance) { m_instance = instance; }
    // Null for a characteristic instance's own pipe.
    ProfileDescriptor *profileDescriptor() const { return m_descriptor; }
    void setProfileDescriptor(ProfileDescriptor *descriptor) { m_descriptor = descriptor; }
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    int property() const { return m_property; }
    bool ackIsAuto() const { return m_ackIsAuto; }

    // WriteWithoutResponse or Write.
    bool isWriteProperty() const;
    // A PipeType value from the property and the instance's side; 0 for a
    // property that gives no pipe.
    int pipeType() const;
    // The first pipe's type is smaller.
    static bool lessThan(const Pipe &a, const Pipe &b);

    // "WPI_TX", "TX", "Transmit" and so on; null texts for other types.
    QString wpiTypeName() const;
    QString typeName() const;
    QString typeDisplayName() const;
    // "Read", "Write Without Response", ...; a null text for other values.
    QString propertyName() const;
    // Every type name and property name a pipe can show, for views that
    // make room for the longest.
    static QStringList typeDisplayNames();
    static QStringList propertyNames();

    // The instance's stored period for this property, which the instance's
    // own pipe and its descriptors' pipes of that property share.
    double period() const;
    void setPeriod(double period);

    // The property name with an arrow in the direction the data flows as
    // seen from the QenB7; a null text for Broadcast and for the Read pipe of
    // a local instance. A maxWidth other than -1 elides the name so that the
    // text fits into that many pixels of the application's font.
    QString directionText(int maxWidth) const;
    // Tells same-named characteristic instances apart in C names: empty for
    // the first, then "1", "2", ...
    QString instanceSuffix() const;
    // Tells descriptors of one characteristic apart whose names make the
    // same C names (PipeCodeGenerator::nameStem): empty when no other one
    // does, else the descriptor's position in decimal.
    QString descriptorSuffix() const;
    PipeCodeGenerator codeFragment() const;

    // A copy of the profile's pipe with that number, local services first;
    // a Read pipe numbered 0 without instance when no pipe has it. The
    // device-name pipe is not searched.
    static Pipe pipeByNumber(int number);
    // The SET pipe 1 of the device name (service "Gap", characteristic
    // "Device name"), whose objects live as long as the process.
    static Pipe deviceNamePipe();

private:
    bool isLocal() const;

    CharacteristicInstance *m_instance = nullptr;
    ProfileDescriptor *m_descriptor = nullptr;
    int m_property;
    int m_number = 0;
    bool m_ackIsAuto;
};
