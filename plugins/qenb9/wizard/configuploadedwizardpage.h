#pragma once

#include <QWizardPage>

class QLayout;

namespace Ui {
class ConfigUploadedWizardPage;
}

// Page 2 of the QenB9 wizard: the upload controls (copies of the main
// page's, which the wizard puts in) and what the board shows once the
// configuration is uploaded.
class ConfigUploadedWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ConfigUploadedWizardPage(QWidget *parent = nullptr);
    ~ConfigUploadedWizardPage() override;

    // Installs the upload controls' layout on the page's placeholder.
    void setContentLayout(QLayout *layout);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::ConfigUploadedWizardPage *ui;
};
