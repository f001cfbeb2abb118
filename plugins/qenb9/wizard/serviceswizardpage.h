#pragma once

#include <QWizardPage>

namespace Ui {
class ServicesWizardPage;
}

// Page 6 of the QenB9 wizard, the end of the getting-started path: help on
// the services on either side of the link, chosen from a list.
class ServicesWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit ServicesWizardPage(QWidget *parent = nullptr);
    ~ServicesWizardPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void setHelpItem();

private:
    Ui::ServicesWizardPage *ui;
};
