#pragma once

#include <QMap>
#include <QString>

// The messages of the QenC4 console programmer's negative exit codes.
class QenjprogExitCodes
{
public:
    QenjprogExitCodes();

    // The code's message, or "Unknown errorcode: <code>".
    QString text(int code) const;

    QMap<int, QString> messages;
};
