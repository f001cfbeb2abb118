#pragma once

// The vireo_setup recorder's calls as the generator tests compare them.

#include <vireo_setup.h>
#include <vireosetuprecorder.h>

#include <QStringList>

#include <string>

// Call::text() of every recorded call ("add_service(1, 0x180D0001, 1)"),
// or only of the calls of one function (its short name, "gen_cmds").
inline QStringList recordedCalls(const std::string &function = std::string())
{
    QStringList texts;
    for (const vireosetuprecorder::Call &call : vireosetuprecorder::calls()) {
        if (function.empty() || call.function == "vireo_setup_" + function)
            texts << QString::fromStdString(call.text());
    }
    return texts;
}
