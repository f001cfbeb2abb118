#include "logview.h"

#include <QDateTime>
#include <QFile>

LogView::LogView(const QString &fileName, QWidget *parent)
    : QListWidget(parent)
    , m_file(new QFile(fileName, this))
{
    m_levelWords.insert(CorvoStudio::LogDebug, QStringLiteral("DEBUG"));
    m_levelWords.insert(CorvoStudio::LogStatus, QStringLiteral("STATUS"));
    m_levelWords.insert(CorvoStudio::LogError, QStringLiteral("ERROR"));

    // A log file that cannot be opened is not reported: the list goes on
    // showing messages and nothing is written.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    m_stream.setDevice(m_file);
    m_stream << '\n';
    m_stream.setFieldWidth(30);
    m_stream.setFieldAlignment(QTextStream::AlignCenter);
    m_stream.setPadChar(QLatin1Char('='));
    m_stream << QDateTime::currentDateTime().toString(Qt::ISODate);
    m_stream.setFieldWidth(0);
    m_stream.setFieldAlignment(QTextStream::AlignLeft);
    m_stream.setPadChar(QLatin1Char(' '));
    m_stream << '\n';
    m_stream.flush();
}

LogView::~LogView()
{
    m_stream.flush();
    m_file->close();
}

void LogView::message(CorvoStudio::LogLevel level, const QString &text)
{
    if (level < m_minimumLevel)
        return;
    if (m_stream.device()) {
        // Every line is flushed, so the file is complete up to the last
        // message even if the program ends abruptly.
        m_stream << tr("%1: %2").arg(m_levelWords.value(level), text) << '\n';
        m_stream.flush();
    }
    new QListWidgetItem(text, this);
    setCurrentRow(count() - 1);
}
