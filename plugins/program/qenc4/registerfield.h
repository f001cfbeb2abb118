#pragma once

#include <QString>

// One named bit field of a 32-bit chip register, with the word last read
// from that register.
class RegisterField
{
public:
    RegisterField(const QString &name, uint address, int bitOffset, int bitWidth);

    void setRawValue(uint raw);
    // (raw >> bitOffset) masked to bitWidth bits; a width of 32 keeps all bits.
    uint value() const;
    QString name() const;
    uint address() const;

private:
    QString m_name;
    uint m_address;
    int m_bitOffset;
    int m_bitWidth;
    uint m_raw = 0;
};
