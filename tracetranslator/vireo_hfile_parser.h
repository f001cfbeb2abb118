#pragma once

#include <QObject>
#include <QString>

#include <memory>

class vireo_lookup_table;

// Reads one C header of trace codes: every "#define NAME VALUE // text" line
// stores its comment text at VALUE. Log headers fill one table; the test-code
// header fills a table of test identifiers and one of test results.
class vireo_hfile_parser : public QObject
{
    Q_OBJECT

public:
    enum Kind { LogInfo = 0, LogError = 1, TestCodes = 2 };

    // Loads the whole file. Load problems show in isValid() and lineCount();
    // table exceptions (const char*) leave the constructor.
    vireo_hfile_parser(QObject *parent, const char *fileName, int kind, int descrSize);
    ~vireo_hfile_parser() override;

    bool isValid() const { return m_ok; }
    // Lines read; after a failed load the 1-based line at which it stopped,
    // 0 when the file could not be opened.
    int lineCount() const { return m_lineCount; }
    // The value of the last "#define" line with a value token; -1 before it.
    int value() const { return m_value; }

    const char *text(int code) const;
    // Throws "String Too Long!" for a stored result text over 200 characters.
    const char *resultText(int result) const;

    QString parseLine(const QString &line);

private:
    void load(const char *fileName);
    vireo_lookup_table *tableFor(const QString &line) const;

    int m_kind;
    std::unique_ptr<vireo_lookup_table> m_textTable;
    std::unique_ptr<vireo_lookup_table> m_resultTable;
    bool m_ok = true;
    int m_value = -1;
    std::unique_ptr<char[]> m_defaultText;
    int m_lineCount = 0;
};
