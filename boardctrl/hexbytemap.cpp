#include "hexbytemap.h"

HexByteMap::HexByteMap(const HexByteMap &other)
{
    *this = other;
}

HexByteMap &HexByteMap::operator=(const HexByteMap &other)
{
    if (&other == this)
        return *this;
    clear();
    if (other.m_top.empty())
        return *this;
    m_top.resize(TopSize);
    for (quint32 t = 0; t < TopSize; ++t) {
        const Middle *source = other.m_top[t].get();
        if (!source)
            continue;
        auto middle = std::make_unique<Middle>();
        middle->count = source->count;
        for (quint32 m = 0; m < MiddleSize; ++m) {
            if (source->pages[m])
                middle->pages[m] = std::make_unique<Page>(*source->pages[m]);
        }
        m_top[t] = std::move(middle);
    }
    m_count = other.m_count;
    return *this;
}

const HexByteMap::Page *HexByteMap::page(quint32 address) const
{
    if (m_top.empty())
        return nullptr;
    const Middle *middle = m_top[topIndex(address)].get();
    return middle ? middle->pages[middleIndex(address)].get() : nullptr;
}

quint8 HexByteMap::value(quint32 address) const
{
    const Page *p = page(address);
    return p ? p->bytes[pageOffset(address)] : quint8(0xFF);
}

void HexByteMap::set(quint32 address, quint8 byte)
{
    if (byte == 0xFF) {
        remove(address);
        return;
    }
    if (m_top.empty())
        m_top.resize(TopSize);
    std::unique_ptr<Middle> &middle = m_top[topIndex(address)];
    if (!middle)
        middle = std::make_unique<Middle>();
    std::unique_ptr<Page> &p = middle->pages[middleIndex(address)];
    if (!p) {
        p = std::make_unique<Page>();
        ++middle->count;
    }
    quint8 &slot = p->bytes[pageOffset(address)];
    if (slot == 0xFF) {
        ++p->count;
        ++m_count;
    }
    slot = byte;
}

bool HexByteMap::remove(quint32 address)
{
    if (m_top.empty())
        return false;
    std::unique_ptr<Middle> &middle = m_top[topIndex(address)];
    if (!middle)
        return false;
    std::unique_ptr<Page> &p = middle->pages[middleIndex(address)];
    if (!p)
        return false;
    quint8 &slot = p->bytes[pageOffset(address)];
    if (slot == 0xFF)
        return false;
    slot = 0xFF;
    --m_count;
    if (--p->count == 0) {
        p.reset();
        if (--middle->count == 0)
            middle.reset();
    }
    return true;
}

void HexByteMap::clear()
{
    m_top.clear();
    m_top.shrink_to_fit();
    m_count = 0;
}

qint64 HexByteMap::nextAddress(quint64 from) const
{
    if (m_count == 0 || from > 0xFFFFFFFFu)
        return -1;
    quint32 address = quint32(from);
    for (quint32 t = topIndex(address); t < TopSize; ++t) {
        const Middle *middle = m_top[t].get();
        if (!middle)
            continue;
        const quint32 firstMiddle = t == topIndex(address) ? middleIndex(address) : 0;
        for (quint32 m = firstMiddle; m < MiddleSize; ++m) {
            const Page *p = middle->pages[m].get();
            if (!p)
                continue;
            const bool startPage = t == topIndex(address) && m == middleIndex(address);
            for (quint32 o = startPage ? pageOffset(address) : 0; o < PageSize; ++o) {
                if (p->bytes[o] != 0xFF)
                    return (qint64(t) << (PageBits + MiddleBits)) | (qint64(m) << PageBits) | o;
            }
        }
    }
    return -1;
}

qint64 HexByteMap::lastAddress() const
{
    if (m_count == 0)
        return -1;
    for (quint32 t = TopSize; t-- > 0;) {
        const Middle *middle = m_top[t].get();
        if (!middle)
            continue;
        for (quint32 m = MiddleSize; m-- > 0;) {
            const Page *p = middle->pages[m].get();
            if (!p)
                continue;
            for (quint32 o = PageSize; o-- > 0;) {
                if (p->bytes[o] != 0xFF)
                    return (qint64(t) << (PageBits + MiddleBits)) | (qint64(m) << PageBits) | o;
            }
        }
    }
    return -1;
}
