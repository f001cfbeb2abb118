#pragma once

#include "codegenerationreporter.h"

#include <QCoreApplication>

// Shows how a source generation ended: a failure in the code-generation
// error dialog with the run's whole log, the written files in an
// information box. Both are modal and have no parent.
class CodeGenerationDialogReporter : public CodeGenerationReporter
{
    Q_DECLARE_TR_FUNCTIONS(CodeGenerationDialogReporter)

public:
    void generationFailed(const QString &headline, const QString &message, const QString &log) override;
    void filesGenerated(const QString &text, const QString &files) override;
};
