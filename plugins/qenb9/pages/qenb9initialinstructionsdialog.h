#pragma once

#include <QDialog>

namespace Ui {
class QenB9InitialInstructionsDialog;
}

// Tells a user who has just connected a QenB9 board where to configure it
// and how to upload the configuration, with a choice not to be told again.
class QenB9InitialInstructionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QenB9InitialInstructionsDialog(QWidget *parent = nullptr);
    ~QenB9InitialInstructionsDialog() override;

    // True once the dialog was closed with "Show this next time" unchecked;
    // false until it was closed with its Close button.
    bool doNotShowAgain() const;

private slots:
    void initClose();

private:
    Ui::QenB9InitialInstructionsDialog *ui;
    bool m_doNotShowAgain = false;
};
