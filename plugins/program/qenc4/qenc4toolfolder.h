#pragma once

#include <QString>

// The private folder inside the system's temporary folder from which the
// QenC4 console programmer runs, beside its copy of the J-Link library.
//
// The folder is made with mode 0700. An existing one is used only when it is
// a real directory (not a link) owned by this user with exactly that mode;
// otherwise nothing is put into it. Every copy is compared with its source
// and left with mode 0700.
class QenC4ToolFolder
{
public:
    explicit QenC4ToolFolder(const QString &path);

    QString path() const;
    QString filePath(const QString &fileName) const;

    // Creates or accepts the folder; false with errorString() set otherwise.
    bool prepare();
    // Removes an old copy and copies source in as fileName (mode 0700).
    bool install(const QString &source, const QString &fileName);
    QString errorString() const;

private:
    bool fail(const QString &message);

    QString m_path;
    QString m_error;
};
