/*
 * Holds an address, a default, an owner rule and a wanted byte for each information-page value,
 * and builds from them the page the next programming writes. initiate() fills the layout and
 * setValue() changes the user's values. setChipvalues() or forceChipvalues() fold a page read from
 * the chip in through takeChipByte(). getInfopageValue() maps each address to its value, so
 * getByteArray() and the checks can walk addresses 0 up to InfopageFinished's address.
 */
#include "infopage.h"

#include <QSet>

#include <algorithm>

namespace {

// Addresses in the page are 8 bits wide: a longer byte array never reaches
// beyond the 256 addresses the page can name.
constexpr int AddressCount = 256;

// A 300-byte array gives 256, and a 10-byte one gives 10.
int addressableSize(const QByteArray &page)
{
    return std::min(int(page.size()), AddressCount);
}

// Under these two rules setChipvalues() takes the chip's byte as the wanted one.
bool isChipOwned(QenM5Ctrl::InfopageModifiable modifiable)
{
    return modifiable == QenM5Ctrl::InfopageOnlyChip
        || modifiable == QenM5Ctrl::InfopageOnlyChipDisplay;
}

} // namespace

Infopage::Infopage(QObject *parent)
    : QObject(parent)
{
}

Infopage::~Infopage() = default;

// Calling it again for a value overwrites all four entries, which resets its wanted byte to the
// new default.
void Infopage::initiate(QenM5Ctrl::InfopageValue value, uchar address, uchar defaultValue,
                        QenM5Ctrl::InfopageModifiable modifiable)
{
    m_addresses.insert(value, address);
    m_defaults.insert(value, defaultValue);
    m_modifiable.insert(value, modifiable);
    m_wantedValues.insert(value, defaultValue);
}

void Infopage::setIdentifierSize(uchar size)
{
    m_identifier = QByteArray(size, '\0');
}

uchar Infopage::getIdentifierSize() const
{
    return uchar(m_identifier.size());
}

bool Infopage::setValue(QenM5Ctrl::InfopageValue value, uchar byte, uchar index)
{
    if (value == QenM5Ctrl::Identifier) {
        // index is unsigned, so only an index at or past the end is refused.
        if (index >= m_identifier.size())
            return false;
        m_identifier[index] = char(byte);
        return true;
    }

    // A value the chip's page has no entry for cannot be set: it would never
    // reach the page, and a caller told "yes" would believe the chip holds it
    // (read-back protection on a chip that has none).
    const auto modifiable = m_modifiable.constFind(value);
    if (modifiable == m_modifiable.constEnd()
            || (*modifiable != QenM5Ctrl::InfopageAnyvalue && *modifiable != QenM5Ctrl::InfopageOnOff)) {
        return false;
    }
    m_wantedValues.insert(value, byte);
    return true;
}

uchar Infopage::getValue(QenM5Ctrl::InfopageValue value, uchar index) const
{
    if (value == QenM5Ctrl::Identifier)
        return index < m_identifier.size() ? uchar(m_identifier.at(index)) : uchar(0xFF);
    return m_wantedValues.value(value, 0);
}

uchar Infopage::getValue(uchar address) const
{
    const QenM5Ctrl::InfopageValue value = getInfopageValue(address);
    if (value == QenM5Ctrl::Identifier)
        return getValue(QenM5Ctrl::Identifier, uchar(address - getAddress(QenM5Ctrl::Identifier)));
    // An uncovered address reads the chip byte kept for it, and otherwise InfopageFinished's
    // wanted value.
    if (value == QenM5Ctrl::InfopageFinished) {
        const auto kept = m_uncoveredChipBytes.constFind(address);
        if (kept != m_uncoveredChipBytes.constEnd())
            return *kept;
    }
    return m_wantedValues.value(value, 0);
}

QenM5Ctrl::InfopageValue Infopage::getInfopageValue(uchar address) const
{
    // QMap iterates in ascending key order, so the lowest value wins.
    for (auto it = m_addresses.constBegin(); it != m_addresses.constEnd(); ++it) {
        if (it.value() == address)
            return it.key();
    }
    // Identifier bytes after the first are found by range: 5 bytes from 0x0B cover 0x0B to 0x0F.
    // Without an Identifier entry the range starts at 0.
    const int identifierStart = getAddress(QenM5Ctrl::Identifier);
    if (address >= identifierStart && address < identifierStart + m_identifier.size())
        return QenM5Ctrl::Identifier;
    return QenM5Ctrl::InfopageFinished;
}

uchar Infopage::getAddress(QenM5Ctrl::InfopageValue value) const
{
    return m_addresses.value(value, 0);
}

uchar Infopage::getDefaultValue(QenM5Ctrl::InfopageValue value) const
{
    return m_defaults.value(value, 0);
}

QenM5Ctrl::InfopageModifiable Infopage::getModifiable(QenM5Ctrl::InfopageValue value) const
{
    return m_modifiable.value(value, QenM5Ctrl::InfopageNAN);
}

int Infopage::pageLength() const
{
    // Without an InfopageFinished entry this is 0, and every loop that runs up to it does nothing.
    return getAddress(QenM5Ctrl::InfopageFinished);
}

QByteArray Infopage::getByteArray() const
{
    if (!m_addresses.contains(QenM5Ctrl::InfopageFinished))
        return QByteArray();
    const int length = pageLength();
    QByteArray page(length, '\0');
    for (int address = 0; address < length; ++address)
        page[address] = char(getValue(uchar(address)));
    return page;
}

void Infopage::reset()
{
    // Kept chip bytes at uncovered addresses are dropped, so those addresses read
    // InfopageFinished's wanted value again; the last read pages stay.
    m_wantedValues = m_defaults;
    m_uncoveredChipBytes.clear();
    m_changed = false;
}

void Infopage::takeChipByte(uchar address, QenM5Ctrl::InfopageValue value, uchar byte)
{
    if (value == QenM5Ctrl::Identifier) {
        // The difference is an int, so an address below the identifier's start gives a negative
        // index, which is skipped.
        const int index = address - getAddress(QenM5Ctrl::Identifier);
        if (index >= 0 && index < m_identifier.size())
            m_identifier[index] = char(byte);
    } else if (value == QenM5Ctrl::InfopageFinished) {
        // Several addresses share InfopageFinished: keep each one's own byte
        // rather than letting the last of them decide for all.
        m_uncoveredChipBytes.insert(address, byte);
    } else {
        m_wantedValues.insert(value, byte);
    }
}

void Infopage::setChipvalues(const QByteArray &page)
{
    const int size = addressableSize(page);
    for (int a = 0; a < size; ++a) {
        const uchar address = uchar(a);
        const uchar byte = uchar(page.at(a));
        const QenM5Ctrl::InfopageValue value = getInfopageValue(address);
        const auto entry = m_modifiable.constFind(value);
        // Bytes the user controls, and bytes of values with no rule entry, are only compared with
        // the wanted page. A difference sets m_changed, which only reset() clears. Chip-owned
        // bytes replace the wanted ones, and InfopageNAN bytes are ignored.
        if (entry == m_modifiable.constEnd()
                || *entry == QenM5Ctrl::InfopageAnyvalue
                || *entry == QenM5Ctrl::InfopageOnOff
                || *entry == QenM5Ctrl::InfopageOnlyDefault) {
            // Each uncovered address is compared with its own kept byte, not with one shared
            // value.
            const uchar wanted = value == QenM5Ctrl::InfopageFinished
                ? getValue(address)
                : m_wantedValues.value(value, 0);
            if (byte != wanted)
                m_changed = true;
        } else if (isChipOwned(*entry)) {
            takeChipByte(address, value, byte);
        }
    }
}

void Infopage::forceChipvalues(const QByteArray &page)
{
    const int size = addressableSize(page);
    for (int a = 0; a < size; ++a) {
        const uchar address = uchar(a);
        // Every address goes through takeChipByte() whatever its rule, and m_changed is left as it
        // is.
        takeChipByte(address, getInfopageValue(address), uchar(page.at(a)));
    }
}

bool Infopage::isChanged() const
{
    return m_changed;
}

bool Infopage::isSane() const
{
    return isSane(getByteArray());
}

bool Infopage::isSane(const QByteArray &page) const
{
    // An erased page reads all 0xFF; a page that lost its contents some other
    // way tends to read one byte throughout. A written page holds at least
    // two different bytes where the chip or the factory put them.
    QSet<uchar> written;
    const int size = addressableSize(page);
    for (int a = 0; a < size; ++a) {
        const uchar byte = uchar(page.at(a));
        if (byte == 0xFF)
            continue;
        // Only bytes under default-only or chip-owned rules count. A QenL3 page with 0xBF at 0x11
        // and 0x50 at 0x12 is sane; a page of all 0xFF, or of one repeated byte, is not.
        if (shouldProbablyNotBeFF(getModifiable(getInfopageValue(uchar(a)))))
            written.insert(byte);
        if (written.size() >= 2)
            return true;
    }
    return false;
}

bool Infopage::isDefault() const
{
    // Identifier bytes live in m_identifier, not in m_wantedValues, so they never make the page
    // non-default; uncovered addresses are skipped as well.
    const int length = pageLength();
    for (int a = 0; a < length; ++a) {
        const QenM5Ctrl::InfopageValue value = getInfopageValue(uchar(a));
        if (value == QenM5Ctrl::InfopageFinished)
            continue;
        if (m_wantedValues.value(value, 0) != getDefaultValue(value))
            return false;
    }
    return true;
}

bool Infopage::compare(const QByteArray &page) const
{
    const QByteArray wanted = getByteArray();
    if (page.size() != wanted.size())
        return false;
    for (int a = 0; a < wanted.size(); ++a) {
        // The sizes must match exactly, but bytes at uncovered addresses may differ.
        if (page.at(a) != wanted.at(a)
                && getInfopageValue(uchar(a)) != QenM5Ctrl::InfopageFinished) {
            return false;
        }
    }
    return true;
}

bool Infopage::mustBeErasedToSet(const QByteArray &page) const
{
    const int length = pageLength();
    // A read page shorter than the wanted one counts as needing an erase.
    if (page.size() < length)
        return true;
    for (int a = 0; a < length; ++a) {
        if (has0to1Transition(uchar(page.at(a)), getValue(uchar(a))))
            return true;
    }
    return false;
}

bool Infopage::has0to1Transition(uchar oldByte, uchar newByte)
{
    // ~ works on int, so the mask keeps only the byte's eight bits. Old 0x0F with new 0x1F gives
    // true through bit 4; old 0xFF with new 0x00 gives false.
    return (~oldByte & newByte & 0xFF) != 0;
}

bool Infopage::shouldProbablyNotBeFF(QenM5Ctrl::InfopageModifiable modifiable)
{
    // isSane() counts non-0xFF bytes only at addresses under these rules.
    return modifiable == QenM5Ctrl::InfopageOnlyDefault
        || modifiable == QenM5Ctrl::InfopageOnlyChip
        || modifiable == QenM5Ctrl::InfopageOnlyChipDisplay;
}

void Infopage::setLastReadInfopage(const QByteArray &page)
{
    m_lastReadInfopage = page;
}

QByteArray Infopage::getLastReadInfopage() const
{
    return m_lastReadInfopage;
}

void Infopage::setLastReadInfopageWithError(const QByteArray &page)
{
    m_lastReadInfopageWithError = page;
}

QByteArray Infopage::getLastReadInfopageWithError() const
{
    return m_lastReadInfopageWithError;
}
