/*
 * Parses nothing and ends the run with exit code 0 once execute() runs.
 */
#include "setid.h"

#include "cliusage.h"

#include "connectionmanager.h"

SetID::SetID(QObject *parent)
    : CliOperation(parent)
{
    m_manager->update();
}

QString SetID::name(int form, bool withDashes)
{
    return CliUsage::operationName(form, QStringLiteral("s"), QStringLiteral("setid"), withDashes);
}

bool SetID::parseOptions()
{
    return true;
}

void SetID::execute()
{
    finish(0);
}
