#pragma once

#include <QWizardPage>

namespace Ui {
class StartMasterAppPage;
}

// Page 5 of the QenB9 wizard: getting started with the proximity demo
// application on the master side.
class StartMasterAppPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit StartMasterAppPage(QWidget *parent = nullptr);
    ~StartMasterAppPage() override;

private:
    Ui::StartMasterAppPage *ui;
};
