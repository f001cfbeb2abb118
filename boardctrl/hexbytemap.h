#pragma once

#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

// Sparse bytes over the 32-bit address space, for the image model. The
// value 0xFF means "no data" and is never held, so a page of bytes can hold
// 0xFF wherever nothing is stored. Addresses are split into a 12-bit top
// index, an 8-bit middle index and a 4 KB page; every operation costs a
// bounded number of steps, whatever the size of the image.
class HexByteMap
{
public:
    HexByteMap() = default;
    HexByteMap(const HexByteMap &other);
    HexByteMap &operator=(const HexByteMap &other);
    HexByteMap(HexByteMap &&) noexcept = default;
    HexByteMap &operator=(HexByteMap &&) noexcept = default;

    // The byte at the address, 0xFF where nothing is held.
    quint8 value(quint32 address) const;
    bool contains(quint32 address) const { return value(address) != 0xFF; }
    // Stores a byte; storing 0xFF removes the address.
    void set(quint32 address, quint8 byte);
    // Removes the byte at the address; false if none was held.
    bool remove(quint32 address);
    void clear();

    // Number of addresses held.
    qint64 count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The lowest held address at or above `from`, or -1.
    qint64 nextAddress(quint64 from) const;
    // The highest held address, or -1.
    qint64 lastAddress() const;

private:
    static constexpr int PageBits = 12;
    static constexpr int MiddleBits = 8;
    static constexpr int TopBits = 32 - PageBits - MiddleBits;
    static constexpr quint32 PageSize = 1u << PageBits;
    static constexpr quint32 MiddleSize = 1u << MiddleBits;
    static constexpr quint32 TopSize = 1u << TopBits;

    struct Page {
        Page() { bytes.fill(0xFF); }
        std::array<quint8, PageSize> bytes;
        quint32 count = 0;
    };
    struct Middle {
        std::array<std::unique_ptr<Page>, MiddleSize> pages;
        quint32 count = 0;
    };

    static quint32 topIndex(quint32 address) { return address >> (PageBits + MiddleBits); }
    static quint32 middleIndex(quint32 address) { return (address >> PageBits) & (MiddleSize - 1); }
    static quint32 pageOffset(quint32 address) { return address & (PageSize - 1); }
    const Page *page(quint32 address) const;

    std::vector<std::unique_ptr<Middle>> m_top; // TopSize entries once anything is stored
    qint64 m_count = 0;
};
