/*
 * Captures a function's output by pointing the stream's descriptor at a temporary file while it
 * runs, then restoring the descriptor and reading the file back.
 */
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <unistd.h>

// Everything the function writes to the stream (standard output or standard
// error), byte for byte.
inline QByteArray captureOutput(FILE *stream, const std::function<void()> &write)
{
    QTemporaryFile file;
    if (!file.open())
        return QByteArray("<no temporary file>");
    // Flushed first so output buffered before the call stays out of the capture.
    std::fflush(stream);
    const int saved = dup(fileno(stream));
    dup2(file.handle(), fileno(stream));
    write();
    // Flushed again so the function's buffered bytes reach the file before the descriptor is put
    // back.
    std::fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
    file.seek(0);
    return file.readAll();
}

inline QByteArray captureStdout(const std::function<void()> &write)
{
    return captureOutput(stdout, write);
}

inline QByteArray captureStderr(const std::function<void()> &write)
{
    return captureOutput(stderr, write);
}
