#pragma once

#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

// Sparse bytes over the 32-bit address space, for the image model. The
// value 0xFF means "no data" and is never held, so a page of bytes holds
// 0xFF wherever nothing is stored.
//
// The bytes live in 1 KB pages kept in address order; only pages holding a
// byte exist, so an image costs about its own size and a scattered one at
// most a page per byte. A page can be shared by several maps of one image
// model (the merged column shares the pages that a single column alone
// covers); a shared page is copied before it is changed, so sharing never
// shows. Maps are not copyable: pages are shared only on purpose, within one
// model, which one thread at a time uses.
class HexByteMap
{
public:
    static constexpr int PageBits = 10;
    static constexpr quint32 PageSize = 1u << PageBits;

    struct Page {
        Page() { bytes.fill(0xFF); }
        quint32 count = 0; // bytes other than 0xFF
        std::array<quint8, PageSize> bytes;
    };
    using SharedPage = std::shared_ptr<Page>;

    // What a store changed: the highest address whose byte was stored or
    // removed, and the highest address that now holds a byte; -1 for none.
    struct Change {
        qint64 lastChanged = -1;
        qint64 lastStored = -1;
    };

    HexByteMap() = default;
    HexByteMap(const HexByteMap &) = delete;
    HexByteMap &operator=(const HexByteMap &) = delete;
    HexByteMap(HexByteMap &&) noexcept = default;
    HexByteMap &operator=(HexByteMap &&) noexcept = default;

    static quint32 pageNumber(quint32 address) { return address >> PageBits; }
    static quint32 pageOffset(quint32 address) { return address & (PageSize - 1); }

    // The byte at the address, 0xFF where nothing is held.
    quint8 value(quint32 address) const;
    // Stores a byte; storing 0xFF removes the address.
    void set(quint32 address, quint8 byte);
    // Removes the byte at the address; false if none was held.
    bool remove(quint32 address);
    // Stores `count` bytes from `address` on, all within the page of
    // `address`; a 0xFF byte removes its address.
    Change store(quint32 address, const quint8 *bytes, int count);
    // Copies `count` bytes from `address` on into `target`: 0xFF where
    // nothing is held and past the 32-bit address space.
    void read(quint64 address, quint8 *target, int count) const;
    void clear();

    // Number of addresses held.
    qint64 count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The lowest held address at or above `from`, or -1.
    qint64 nextAddress(quint64 from) const;
    // The highest held address, or -1.
    qint64 lastAddress() const;

    // Whole pages, by page number, for merging columns page by page.
    const Page *page(quint32 number) const;
    SharedPage sharedPage(quint32 number) const;
    // Puts the page in place of the one held; a null or empty page removes it.
    void setPage(quint32 number, SharedPage page);
    // The numbers of the pages held, in ascending order.
    std::vector<quint32> pageNumbers() const;

private:
    struct Entry {
        quint32 number;
        SharedPage page;
    };
    using Entries = std::vector<Entry>;

    Entries::const_iterator find(quint32 number) const;
    Entries::iterator find(quint32 number);
    // The page to change, copied first if another map shares it.
    static Page &writable(Entry &entry);
    Entries::iterator insertPage(Entries::iterator at, quint32 number);

    Entries m_pages; // ascending page numbers, no empty page
    qint64 m_count = 0;
};
