#pragma once

#include <QList>
#include <QString>

class QenC4ProbeAccess;
class RegisterField;

// The process-wide list of the QenC4 information register fields (FICR and
// UICR) the QenC4 pages decode. readAll() reads all of them over one probe
// connection of the reader page; value() answers from the last read.
class RegisterMap
{
public:
    static RegisterMap *instance();

    // The page through which the chip is read; the page made last wins.
    void setReader(QenC4ProbeAccess *page);
    // Drops the page as reader when it is the current one.
    void forgetReader(QenC4ProbeAccess *page);
    void readAll();
    // Value of the field whose name matches without regard to case; 0 if none.
    uint value(const QString &name) const;

private:
    RegisterMap();
    ~RegisterMap();
    RegisterMap(const RegisterMap &) = delete;
    RegisterMap &operator=(const RegisterMap &) = delete;

    QList<RegisterField *> m_fields;
    QenC4ProbeAccess *m_reader = nullptr;
};
