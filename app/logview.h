#pragma once

#include "corvostudio.h"

#include <QListWidget>
#include <QMap>
#include <QTextStream>

class QFile;

// The list in the main window's "Log" dock and the writer of the log file.
// Messages from LogStatus up are listed by their text and appended to the
// file as "<LEVEL>: <text>" lines; debug messages go nowhere. Each start adds
// an empty line and a date-time stamp centred in "=" signs to the file.
class LogView : public QListWidget
{
    Q_OBJECT

public:
    explicit LogView(const QString &fileName, QWidget *parent = nullptr);
    ~LogView() override;

public slots:
    void message(CorvoStudio::LogLevel level, const QString &text);

private:
    QFile *m_file;
    QTextStream m_stream;
    int m_minimumLevel = CorvoStudio::LogStatus;
    QMap<int, QString> m_levelWords;
};
