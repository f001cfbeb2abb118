#pragma once

#include <QDialog>

namespace Ui {
class CodeGenerationErrorDialog;
}

// Reports a failed long-running job with its whole log: a bold headline, an
// explanatory line and the log, closed with Close. Callers set the window
// title, fill the three texts and run it with exec().
class CodeGenerationErrorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CodeGenerationErrorDialog(QWidget *parent = nullptr);
    ~CodeGenerationErrorDialog() override;

    void setText(const QString &text);
    void setInformativeText(const QString &text);
    void setDetailedText(const QString &text);

private:
    Ui::CodeGenerationErrorDialog *ui;
};
