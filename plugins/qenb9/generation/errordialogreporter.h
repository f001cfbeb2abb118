#pragma once

#include "generationreporter.h"

#include <QCoreApplication>

// Shows a failed generation in the shared error dialog, modally: "Generation
// failed", the failing step's report and the whole log.
class ErrorDialogReporter : public GenerationReporter
{
    Q_DECLARE_TR_FUNCTIONS(ErrorDialogReporter)

public:
    void generationFailed(const QString &report, const QString &log) override;
};
