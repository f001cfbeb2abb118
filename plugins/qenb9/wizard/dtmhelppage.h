#pragma once

#include <QWizardPage>

namespace Ui {
class DTMHelpPage;
}

// Page 7 of the QenB9 wizard: how to run Direct Test Mode tests on the
// QenB9. A dead end: the user leaves it only with the Close button.
class DTMHelpPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit DTMHelpPage(QWidget *parent = nullptr);
    ~DTMHelpPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::DTMHelpPage *ui;
};
