#pragma once

// Shared by the picture takers that scripts/help-screenshots runs: the
// program's frame (one argument, the output folder) and the saving of a
// picture with a line on standard error.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace picturetaker {

inline QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Writes the picture as a PNG file into the folder; false (with a line on
// standard error) when it cannot.
inline bool save(const QImage &picture, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (picture.isNull() || !picture.save(path, "PNG")) {
        err() << "Could not write " << path << '\n';
        return false;
    }
    err() << "Wrote " << path << " (" << picture.width() << " x " << picture.height() << ")\n";
    return true;
}

// The program: `<program> OUTPUT_FOLDER`. Makes the folder and hands it,
// absolute, to takePictures, whose result is the exit code (2 for a wrong
// command line).
inline int run(int argc, char **argv, const std::function<int(const QDir &)> &takePictures)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        err() << "usage: " << arguments.value(0) << " OUTPUT_FOLDER\n";
        return 2;
    }
    QDir output(arguments.at(1));
    if (!output.mkpath(QStringLiteral("."))) {
        err() << "Cannot make the folder " << arguments.at(1) << '\n';
        return 1;
    }
    // Absolute: the pictures may be taken in a working folder of their own.
    output.setPath(output.absolutePath());
    return takePictures(output);
}

} // namespace picturetaker
