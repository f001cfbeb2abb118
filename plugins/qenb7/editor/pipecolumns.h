#pragma once

#include "pipe.h"

#include <QList>
#include <QString>

// The pipe columns of characteristic and profile-descriptor rows: one line
// per pipe, in pipe order, joined with U+2028 (LINE SEPARATOR).
namespace PipeColumns {

// Column "Air": each pipe's direction text, elided to width unless it is -1.
QString directions(const QList<Pipe> &pipes, int width);
// Column "Pipe" for the branch area: "(n) " per pipe.
QString numbers(const QList<Pipe> &pipes);
// Column "Pipe": "(n) " and the pipe type name, the name elided to width
// (unless it is -1) before the number goes in front, so the number stays.
QString types(const QList<Pipe> &pipes, int width);

} // namespace PipeColumns
