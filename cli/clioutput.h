#pragma once

#include <QString>

class QTextStream;

// The console tool's two output streams, shared by the dispatcher and every
// operation. Both live from their first use until the process ends.
namespace CliOutput {

QTextStream &standardOutput();
QTextStream &standardError();

// Formats a status or address as hexadecimal with at least four digits,
// padded with zeros. The signed form writes a negative value with a minus
// sign ("-0003"); the unsigned form takes its 32-bit two's complement
// ("fffffffd"). Done by hand: Qt 5 would widen a negative number to 64 bits.
QString signedHex(qint32 value);
QString unsignedHex(quint32 value);

} // namespace CliOutput
