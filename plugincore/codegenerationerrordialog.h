#pragma once

#include <QDialog>

namespace Ui {
class CodeGenerationErrorDialog;
}

// Reports a failed long-running job with its whole log: a bold headline, an
// explanatory line and the log, closed with Close. Callers set the window
// title, fill the three texts and run it with exec(). Headline and
// explanation wrap within the dialog's width: a word wider than that (a
// long name without blanks) breaks where the line ends, so the dialog never
// grows wider than the screen; it opens as tall as its texts need, within
// the screen.
class CodeGenerationErrorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CodeGenerationErrorDialog(QWidget *parent = nullptr);
    ~CodeGenerationErrorDialog() override;

    void setText(const QString &text);
    void setInformativeText(const QString &text);
    void setDetailedText(const QString &text);

    void setVisible(bool visible) override;

private:
    Ui::CodeGenerationErrorDialog *ui;
    // The width of a line of the two texts at the form's size.
    int m_lineWidth = 0;
};
