#pragma once

#include <QCoreApplication>
#include <QString>

// The private folder inside the system's temporary folder from which the
// QenC4 console programmer runs, beside its copy of the J-Link library.
//
// Each user has a folder of his own ("qenc4Studio-<uid>"), so one user's
// folder never stands in another's way. The folder is made with mode 0700.
// An existing one is used only when it is a real directory (not a link)
// owned by this user with exactly that mode; otherwise nothing is put into
// it. Every copy is compared with its source and left with mode 0700. The
// copies, and then the folder, are removed when the program ends.
class QenC4ToolFolder
{
    Q_DECLARE_TR_FUNCTIONS(QenC4ToolFolder)

public:
    // What the check of an existing folder looks at.
    struct Status
    {
        bool isDirectory = false;   // a real directory, not a link to one
        uint owner = 0;
        uint mode = 0;              // access bits, as in 0700
    };

    explicit QenC4ToolFolder(const QString &path);

    // "qenc4Studio-<uid>" in the system's temporary folder.
    static QString defaultPath();

    QString path() const;
    QString filePath(const QString &fileName) const;

    // Creates or accepts the folder; false with errorString() set otherwise.
    bool prepare();
    // Removes an old copy and copies source in as fileName (mode 0700). The
    // copy goes when the program ends.
    bool install(const QString &source, const QString &fileName);
    QString errorString() const;

    // Why a folder with this status may not hold the programmer of `user`;
    // empty when it may.
    static QString folderProblem(const QString &path, const Status &status, uint user);

private:
    bool fail(const QString &message);

    QString m_path;
    QString m_error;
};
