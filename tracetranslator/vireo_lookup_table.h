#pragma once

#include <QString>

// A growable array of owned, zero-terminated 8-bit texts indexed by code.
// Indices are stored in strictly rising order; codes that were skipped keep
// an empty (null) slot. Thrown values are plain text literals (const char*).
class vireo_lookup_table
{
public:
    // Slots are added in blocks of this size.
    static constexpr int blockSize = 255;
    // The highest index a 3-byte trace code can look up (14-bit test
    // identifier); anything above it is refused rather than allocated.
    static constexpr int maxIndex = 0x3FFF;
    // Texts are padded up to descrSize, which may not exceed this.
    static constexpr int maxDescrSize = 200;

    vireo_lookup_table();
    ~vireo_lookup_table();

    int descrSize() const { return m_descrSize; }
    void setDescrSize(int size) { m_descrSize = size; }

    bool addElem(const QString &text, int index);
    char *getElem(int index) const;

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }

private:
    Q_DISABLE_COPY(vireo_lookup_table)

    int m_descrSize = 0;
    char **m_slots = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};
