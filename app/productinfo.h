#pragma once

#include <QString>

// The product's name, version and notice, as the start-up log line, the "-h"
// heading and the about box show them.
namespace ProductInfo {

inline QString name()
{
    return QStringLiteral("Corvo Studio");
}

inline QString version()
{
    return QStringLiteral(CORVO_VERSION);
}

inline QString notice()
{
    return QStringLiteral("%1 %2 - Copyright (C) Quillon Semiconductor").arg(name(), version());
}

} // namespace ProductInfo
