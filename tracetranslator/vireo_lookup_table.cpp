/*
 * Stores each text in its own malloc'd slot of a calloc'd pointer array. The array grows in blocks
 * of 255 and keeps null slots for skipped indices. count is one past the highest stored index, so
 * the destructor frees every slot that can hold a text.
 */
#include "vireo_lookup_table.h"

#include <cstdlib>
#include <cstring>

namespace {
const char memoryFailure[] = "Memory allocation failure!";
const char descrSizeTooLong[] = "vireo_lookup_table::addElem descrSize Too Long!";
}

vireo_lookup_table::vireo_lookup_table()
{
    // calloc leaves every slot null, which getElem reports as no entry.
    m_slots = static_cast<char **>(std::calloc(blockSize, sizeof(char *)));
    if (!m_slots)
        throw memoryFailure;
    m_capacity = blockSize;
}

vireo_lookup_table::~vireo_lookup_table()
{
    for (int i = 0; i < m_count; ++i)
        std::free(m_slots[i]);
    std::free(m_slots);
    m_slots = nullptr;
    m_count = 0;
    m_capacity = 0;
}

bool vireo_lookup_table::addElem(const QString &text, int index)
{
    // Any index not above the last stored one is refused, so each slot is written at most once.
    if (index < 0 || index < m_count || index > maxIndex)
        return false;

    if (index >= m_capacity) {
        // Grow in one step to the block that holds the index.
        const int newCapacity = (index / blockSize + 1) * blockSize;
        void *grown = std::realloc(m_slots, size_t(newCapacity) * sizeof(char *));
        if (!grown)
            throw memoryFailure;
        m_slots = static_cast<char **>(grown);
        // realloc leaves the new tail uninitialised, and zeroing it keeps skipped slots null.
        std::memset(m_slots + m_capacity, 0, size_t(newCapacity - m_capacity) * sizeof(char *));
        m_capacity = newCapacity;
    }

    const QByteArray bytes = text.toLatin1();
    const int n = bytes.size();
    if (m_descrSize > maxDescrSize)
        throw descrSizeTooLong;

    // The last character (normally the line feed) becomes a blank, and the
    // text is padded with blanks up to descrSize.
    const int length = qMax(m_descrSize, n);
    char *slot = static_cast<char *>(std::malloc(size_t(length) + 1));
    if (!slot)
        throw memoryFailure;
    std::memset(slot, ' ', size_t(length));
    slot[length] = '\0';
    // An n of 0 or 1 copies nothing and leaves only blanks; "\n" stores one blank.
    if (n > 1)
        std::memcpy(slot, bytes.constData(), size_t(n - 1));

    m_slots[index] = slot;
    m_count = index + 1;
    return true;
}

char *vireo_lookup_table::getElem(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_slots[index];
}
