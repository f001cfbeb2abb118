#pragma once

#include "clioperation.h"

// --setid / -s: accepts any options and ends with success after the first
// board enumeration, without touching a board.
class SetID : public CliOperation
{
    Q_OBJECT

public:
    explicit SetID(QObject *parent = nullptr);

    static QString name(int form, bool withDashes = true);

private slots:
    void execute() override;

private:
    bool parseOptions() override;
};
