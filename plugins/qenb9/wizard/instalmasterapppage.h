#pragma once

#include <QWizardPage>

namespace Ui {
class InstalMasterAppPage;
}

// Page 3 of the QenB9 wizard: asks the user to install the proximity demo
// application that drives the master dongle.
class InstalMasterAppPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit InstalMasterAppPage(QWidget *parent = nullptr);
    ~InstalMasterAppPage() override;

private:
    Ui::InstalMasterAppPage *ui;
};
