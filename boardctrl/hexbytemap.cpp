/*
 * Stores sparse bytes in fixed-size pages, held by shared pointer in a vector sorted by page
 * number, with 0xFF meaning absent. Every byte write goes through store(): it finds or inserts the
 * page, copies a shared page on its first real change, keeps the per-page and total counts, and
 * erases a page once it empties. value() and read() treat a missing page as all 0xFF, while
 * nextAddress() and lastAddress() scan pages eight bytes at a time. setPage() and sharedPage()
 * move whole pages between maps, so a merge can share pages rather than copy them.
 */
#include "hexbytemap.h"

#include <algorithm>
#include <cstring>

namespace {

const quint64 NoBytes = ~quint64(0); // eight bytes of 0xFF

// Offset of the first byte other than 0xFF in bytes[from, PageSize), or -1.
// Pages are scanned eight bytes at a time.
int firstUsed(const quint8 *bytes, int from)
{
    int o = from;
    // Single bytes are checked until o is a multiple of 8, so every word read below is aligned and
    // the last one ends exactly at PageSize; for from = 13, bytes 13 to 15 are checked, then words
    // start at 16.
    for (; o % 8 != 0; ++o) {
        if (bytes[o] != 0xFF)
            return o;
    }
    for (; o < int(HexByteMap::PageSize); o += 8) {
        quint64 word;
        std::memcpy(&word, bytes + o, sizeof word);
        // The word loop leaves o at the first word holding data, or at PageSize when none does, in
        // which case the last loop is skipped and -1 results.
        if (word != NoBytes)
            break;
    }
    for (; o < int(HexByteMap::PageSize); ++o) {
        if (bytes[o] != 0xFF)
            return o;
    }
    return -1;
}

// Offset of the last byte other than 0xFF in a page, or -1.
int lastUsed(const quint8 *bytes)
{
    int end = int(HexByteMap::PageSize);
    // end steps back a word at a time and stops just past the last word holding data, or at 0 for
    // an all-0xFF page.
    for (; end > 0; end -= 8) {
        quint64 word;
        std::memcpy(&word, bytes + end - 8, sizeof word);
        if (word != NoBytes)
            break;
    }
    for (int o = end; o-- > 0;) {
        if (bytes[o] != 0xFF)
            return o;
    }
    return -1;
}

quint64 addressOf(quint32 pageNumber, int offset)
{
    // For page 3 and offset 5 this gives 3 << 10 | 5 = 3077.
    return (quint64(pageNumber) << HexByteMap::PageBits) | quint64(offset);
}

} // namespace

// Returns the entry for the number or, when it is absent, the position where it would be inserted,
// so callers must compare the number; past the last page the answer is end().
HexByteMap::Entries::const_iterator HexByteMap::find(quint32 number) const
{
    // Images are mostly filled and read in address order: try the last page
    // before searching.
    if (!m_pages.empty() && m_pages.back().number <= number)
        return m_pages.back().number == number ? m_pages.end() - 1 : m_pages.end();
    return std::lower_bound(m_pages.begin(), m_pages.end(), number,
                            [](const Entry &entry, quint32 n) { return entry.number < n; });
}

HexByteMap::Entries::iterator HexByteMap::find(quint32 number)
{
    const auto it = static_cast<const HexByteMap *>(this)->find(number);
    return m_pages.begin() + (it - m_pages.cbegin());
}

HexByteMap::Page &HexByteMap::writable(Entry &entry)
{
    // A use count above one means another map or a holder of sharedPage() still has the page; only
    // this entry gets the copy, and the others keep the old bytes.
    if (entry.page.use_count() > 1)
        entry.page = std::make_shared<Page>(*entry.page);
    return *entry.page;
}

HexByteMap::Entries::iterator HexByteMap::insertPage(Entries::iterator at, quint32 number)
{
    return m_pages.insert(at, Entry{number, std::make_shared<Page>()});
}

const HexByteMap::Page *HexByteMap::page(quint32 number) const
{
    const auto it = find(number);
    return it != m_pages.end() && it->number == number ? it->page.get() : nullptr;
}

HexByteMap::SharedPage HexByteMap::sharedPage(quint32 number) const
{
    const auto it = find(number);
    return it != m_pages.end() && it->number == number ? it->page : SharedPage();
}

quint8 HexByteMap::value(quint32 address) const
{
    const Page *p = page(pageNumber(address));
    return p ? p->bytes[pageOffset(address)] : quint8(0xFF);
}

void HexByteMap::set(quint32 address, quint8 byte)
{
    store(address, &byte, 1);
}

bool HexByteMap::remove(quint32 address)
{
    const quint8 none = 0xFF;
    return store(address, &none, 1).lastChanged >= 0;
}

HexByteMap::Change HexByteMap::store(quint32 address, const quint8 *bytes, int count)
{
    Change change;
    const quint32 number = pageNumber(address);
    const quint32 first = pageOffset(address);
    // For an offset of 1020, count may be at most 4.
    Q_ASSERT(count >= 0 && first + quint32(count) <= PageSize);

    auto it = find(number);
    Page *p = nullptr;
    bool owned = false; // p may be changed without touching another map
    if (it != m_pages.end() && it->number == number) {
        p = it->page.get();
    } else {
        // A page is made only for a byte other than 0xFF.
        if (std::all_of(bytes, bytes + count, [](quint8 b) { return b == 0xFF; }))
            return change;
        it = insertPage(it, number);
        p = it->page.get();
        owned = true;
    }

    for (int i = 0; i < count; ++i) {
        const quint32 o = first + quint32(i);
        const quint8 byte = bytes[i];
        const quint8 old = p->bytes[o];
        // 0xFF over 0xFF changes nothing and must not touch the counts.
        if (byte == 0xFF && old == 0xFF)
            continue;
        // The copy is put off until the first real change, so a store that changes nothing keeps
        // the page shared.
        if (!owned) {
            p = &writable(*it);
            owned = true;
        }
        if (byte == 0xFF) {
            // old is not 0xFF here, since the case where both are 0xFF was skipped.
            --p->count;
            --m_count;
        } else {
            if (old == 0xFF) {
                ++p->count;
                ++m_count;
            }
            change.lastStored = qint64(address) + i;
        }
        p->bytes[o] = byte;
        change.lastChanged = qint64(address) + i;
    }
    // Erasing the emptied page keeps the rule that no empty page is held.
    if (p->count == 0)
        m_pages.erase(it);
    return change;
}

void HexByteMap::read(quint64 address, quint8 *target, int count) const
{
    while (count > 0) {
        if (address > 0xFFFFFFFFu) {
            std::memset(target, 0xFF, size_t(count));
            return;
        }
        const quint32 offset = pageOffset(quint32(address));
        // n stops at the page end: offset 1000 with count 100 reads 24 bytes, then 76 from the
        // next page.
        const int n = int(qMin<quint32>(PageSize - offset, quint32(count)));
        const Page *p = page(pageNumber(quint32(address)));
        if (p)
            std::memcpy(target, p->bytes.data() + offset, size_t(n));
        else
            std::memset(target, 0xFF, size_t(n));
        target += n;
        address += quint64(n);
        count -= n;
    }
}

void HexByteMap::clear()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_count = 0;
}

qint64 HexByteMap::nextAddress(quint64 from) const
{
    if (m_count == 0 || from > 0xFFFFFFFFu)
        return -1;
    const quint32 number = pageNumber(quint32(from));
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), number,
                               [](const Entry &entry, quint32 n) { return entry.number < n; });
    for (; it != m_pages.end(); ++it) {
        // Only the page of from starts at its offset; every later page is scanned from 0.
        const int start = it->number == number ? int(pageOffset(quint32(from))) : 0;
        const int o = firstUsed(it->page->bytes.data(), start);
        if (o >= 0)
            return qint64(addressOf(it->number, o));
    }
    return -1;
}

qint64 HexByteMap::lastAddress() const
{
    if (m_pages.empty())
        return -1;
    const Entry &last = m_pages.back();
    const int o = lastUsed(last.page->bytes.data());
    return o < 0 ? -1 : qint64(addressOf(last.number, o)); // a page held holds a byte
}

void HexByteMap::setPage(quint32 number, SharedPage page)
{
    auto it = find(number);
    const bool held = it != m_pages.end() && it->number == number;
    // The old page's count is taken off first, so m_count stays the sum over held pages.
    if (held)
        m_count -= it->page->count;
    if (!page || page->count == 0) {
        if (held)
            m_pages.erase(it);
        return;
    }
    m_count += page->count;
    // The page is held as given, without a copy; store() copies it before changing it while others
    // share it.
    if (held)
        it->page = std::move(page);
    else
        m_pages.insert(it, Entry{number, std::move(page)});
}

std::vector<quint32> HexByteMap::pageNumbers() const
{
    std::vector<quint32> numbers;
    numbers.reserve(m_pages.size());
    for (const Entry &entry : m_pages)
        numbers.push_back(entry.number);
    return numbers;
}
