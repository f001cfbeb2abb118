/*
 * Builds the multi-line texts of the pipe columns. Each function makes one line per pipe and joins
 * the lines with the Unicode line separator, so one cell shows them stacked.
 */
#include "pipecolumns.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

namespace {

QString joined(const QStringList &lines)
{
    return lines.join(QChar(QChar::LineSeparator));
}

QString numberPrefix(const Pipe &pipe)
{
    return QStringLiteral("(%1) ").arg(pipe.number());
}

} // namespace

namespace PipeColumns {

QString directions(const QList<Pipe> &pipes, int width)
{
    QStringList lines;
    for (const Pipe &pipe : pipes)
        lines << pipe.directionText(width);
    return joined(lines);
}

QString numbers(const QList<Pipe> &pipes)
{
    QStringList lines;
    for (const Pipe &pipe : pipes)
        lines << numberPrefix(pipe);
    return joined(lines);
}

QString types(const QList<Pipe> &pipes, int width)
{
    QStringList lines;
    for (const Pipe &pipe : pipes) {
        QString name = pipe.typeDisplayName();
        if (width != -1)
            name = QFontMetrics(QGuiApplication::font()).elidedText(name, Qt::ElideRight, width);
        lines << numberPrefix(pipe) + name;
    }
    return joined(lines);
}

} // namespace PipeColumns
