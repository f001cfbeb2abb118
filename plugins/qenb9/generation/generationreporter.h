#pragma once

#include <QString>

// Where a failed configuration generation is reported: the failing step's
// report and the whole log of the steps so far. The generation uses the
// error dialog (ErrorDialogReporter) unless it is given another reporter.
class GenerationReporter
{
public:
    virtual ~GenerationReporter() = default;

    // Returns once the user has seen the failure.
    virtual void generationFailed(const QString &report, const QString &log) = 0;
};
