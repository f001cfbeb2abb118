#pragma once

// Records the log lines a page emits through its logmessage signal.

#include "corvostudio.h"

#include <QObject>
#include <QStringList>

namespace logrecorder {

// Log lines of a page: "<level> <text>".
class LogRecorder : public QObject
{
public:
    template<typename Page>
    explicit LogRecorder(Page *page)
    {
        connect(page, &Page::logmessage, this, [this](CorvoStudio::LogLevel level, const QString &text) {
            lines << QStringLiteral("%1 %2").arg(int(level)).arg(text);
        });
    }

    // Lines of level LogStatus and above, the ones the user sees.
    QStringList shown() const
    {
        QStringList out;
        for (const QString &line : lines) {
            if (!line.startsWith(QLatin1String("0 ")))
                out << line;
        }
        return out;
    }

    QStringList lines;
};

} // namespace logrecorder
