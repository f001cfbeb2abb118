#pragma once

#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QMap>
#include <QObject>

// The library's picture of a chip's information page: for every
// QenM5Ctrl::InfopageValue its byte address, its default and who may change
// it, the wanted value that the next programming writes, the identifier bytes
// and the page as last read from the chip.
//
// The page is the bytes at addresses 0 up to the address of InfopageFinished,
// which has no byte of its own. An address that no value covers belongs to
// InfopageFinished. The chip module that owns the page fills it with its
// chip's layout through initiate() and setIdentifierSize().
//
// The object is not synchronised: pages set it up before they start an
// operation, and the board thread uses it while the operation runs.
class QENM5CTRL_EXPORT Infopage : public QObject
{
    Q_OBJECT

public:
    explicit Infopage(QObject *parent = nullptr);
    ~Infopage() override;

    // Layout.
    void initiate(QenM5Ctrl::InfopageValue value, uchar address, uchar defaultValue,
                  QenM5Ctrl::InfopageModifiable modifiable);
    void setIdentifierSize(uchar size);
    uchar getIdentifierSize() const;

    // Wanted values. For Identifier, index selects the identifier byte; other
    // values ignore it. setValue answers false, changing nothing, for a value
    // the user may not set, a value this page has no entry for and an
    // identifier index outside the identifier.
    bool setValue(QenM5Ctrl::InfopageValue value, uchar byte, uchar index = 0);
    uchar getValue(QenM5Ctrl::InfopageValue value, uchar index = 0) const;

    // The wanted page's byte at an address, and the value that owns it.
    uchar getValue(uchar address) const;
    QenM5Ctrl::InfopageValue getInfopageValue(uchar address) const;

    uchar getAddress(QenM5Ctrl::InfopageValue value) const;
    uchar getDefaultValue(QenM5Ctrl::InfopageValue value) const;
    QenM5Ctrl::InfopageModifiable getModifiable(QenM5Ctrl::InfopageValue value) const;

    // The wanted page: what the next programming writes.
    QByteArray getByteArray() const;

    // Wanted values back to their defaults; the identifier stays.
    void reset();

    // A page read from the chip. setChipvalues takes the chip-owned values and
    // notes differences in the values the user controls (isChanged());
    // forceChipvalues takes every byte as the wanted one.
    void setChipvalues(const QByteArray &page);
    void forceChipvalues(const QByteArray &page);
    bool isChanged() const;

    bool isSane() const;
    bool isSane(const QByteArray &page) const;
    bool isDefault() const;
    bool compare(const QByteArray &page) const;
    bool mustBeErasedToSet(const QByteArray &page) const;

    static bool has0to1Transition(uchar oldByte, uchar newByte);
    static bool shouldProbablyNotBeFF(QenM5Ctrl::InfopageModifiable modifiable);

    void setLastReadInfopage(const QByteArray &page);
    QByteArray getLastReadInfopage() const;
    void setLastReadInfopageWithError(const QByteArray &page);
    QByteArray getLastReadInfopageWithError() const;

private:
    int pageLength() const;
    void takeChipByte(uchar address, QenM5Ctrl::InfopageValue value, uchar byte);

    QMap<QenM5Ctrl::InfopageValue, uchar> m_addresses;
    QMap<QenM5Ctrl::InfopageValue, uchar> m_defaults;
    QMap<QenM5Ctrl::InfopageValue, uchar> m_wantedValues;
    QMap<QenM5Ctrl::InfopageValue, QenM5Ctrl::InfopageModifiable> m_modifiable;
    bool m_changed = false;
    QByteArray m_identifier; // identifier size bytes
    QByteArray m_lastReadInfopage;
    QByteArray m_lastReadInfopageWithError;

    // Chip bytes taken at addresses no value covers, kept per address until
    // reset(), so the wanted page holds the chip's own byte there.
    QMap<uchar, uchar> m_uncoveredChipBytes;
};
