#include "clioutput.h"

#include <QTextStream>

#include <cstdio>

namespace CliOutput {

QTextStream &standardOutput()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &standardError()
{
    static QTextStream stream(stderr);
    return stream;
}

QString unsignedHex(quint32 value)
{
    return QStringLiteral("%1").arg(QString::number(value, 16), 4, QLatin1Char('0'));
}

QString signedHex(qint32 value)
{
    if (value >= 0)
        return unsignedHex(quint32(value));
    // The magnitude of the most negative value still fits the unsigned type.
    const quint32 magnitude = quint32(0) - quint32(value);
    return QLatin1Char('-') + unsignedHex(magnitude);
}

} // namespace CliOutput
