/*
 * Turns the fixed list of PWM codes into a map from frequency to code, built on the first call to
 * entries and shared by every later call. The other functions work on that sorted map. They snap
 * any requested frequency to an existing key and convert between frequencies and ascending
 * positions.
 */
#include "pwmfrequencytable.h"

#include <QDebug>

#include <cmath>
#include <iterator>

namespace {

// The period lengths the chip's PWM unit offers. They follow no single
// formula, so they are listed.
const quint16 pwmCodes[] = {
    0xFF00, 0xDF20, 0xBF40, 0x9F60, 0x7F80, 0x7F00, 0x6F20, 0x5FA0, 0x5F40, 0x4F60, 0x3FC0,
    0x3F80, 0x3F00, 0x3720, 0x2FA0, 0x2F40, 0x2760, 0x1FE0, 0x1FC0, 0x1F80, 0x1F00, 0x1B20,
    0x17A0, 0x1740, 0x1360, 0x0FF0, 0x0FE0, 0x0FC0, 0x0F80, 0x0DF2, 0x0BF4, 0x0BA0, 0x09F6,
    0x07F8, 0x07F0, 0x07E0, 0x07C0, 0x06F2, 0x05FA, 0x05F4, 0x04F6, 0x03FC, 0x03F8, 0x03F0,
    0x03E0, 0x0372, 0x02FA, 0x02F4, 0x0276, 0x01FE, 0x01FC, 0x01F8, 0x01F0, 0x01B2, 0x017A,
    0x0174, 0x0136, 0x00FE, 0x00FC, 0x00F8, 0x00BA, 0x007E, 0x007C, 0x003E,
};

const double clockHz = 32000000.0;

QMap<double, quint16> buildTable()
{
    QMap<double, quint16> table;
    for (quint16 code : pwmCodes)
        table.insert(std::round(clockHz / code * 100.0) / 100.0, code);
    return table;
}

} // namespace

const QMap<double, quint16> &PwmFrequencyTable::entries()
{
    static const QMap<double, quint16> table = buildTable();
    return table;
}

int PwmFrequencyTable::count()
{
    return entries().size();
}

double PwmFrequencyTable::nearestFrequency(double frequency)
{
    const QMap<double, quint16> &table = entries();
    auto above = table.lowerBound(frequency);
    if (above == table.cend())
        return table.lastKey();
    if (above == table.cbegin())
        return above.key();
    const double below = std::prev(above).key();
    // lowerBound gives the first key at or above frequency. With neighbours 100 and 110, a request
    // of 105 gives 110 and 104 gives 100.
    return (above.key() - frequency) <= (frequency - below) ? above.key() : below;
}

quint16 PwmFrequencyTable::code(double frequency)
{
    const quint16 code = entries().value(nearestFrequency(frequency), 0);
    if (code == 0)
        qDebug() << "This should never happen, investigate if it does";
    return code;
}

int PwmFrequencyTable::position(double frequency)
{
    const QMap<double, quint16> &table = entries();
    // This walks the map from its start to the found entry.
    return int(std::distance(table.cbegin(), table.constFind(nearestFrequency(frequency))));
}

double PwmFrequencyTable::frequencyAt(int position)
{
    const QMap<double, quint16> &table = entries();
    // Position -3 gives the first entry, and any position past the end gives the last.
    const int limited = qBound(0, position, table.size() - 1);
    return std::next(table.cbegin(), limited).key();
}
