#include "registerfield.h"

RegisterField::RegisterField(const QString &name, uint address, int bitOffset, int bitWidth)
    : m_name(name)
    , m_address(address)
    , m_bitOffset(bitOffset)
    , m_bitWidth(bitWidth)
{
}

void RegisterField::setRawValue(uint raw)
{
    m_raw = raw;
}

uint RegisterField::value() const
{
    // 64-bit arithmetic, so that a 32-bit wide field keeps all its bits.
    const quint64 mask = (quint64(1) << m_bitWidth) - 1;
    return uint((quint64(m_raw) >> m_bitOffset) & mask);
}

QString RegisterField::name() const
{
    return m_name;
}

uint RegisterField::address() const
{
    return m_address;
}
