#pragma once

#include <QPointer>
#include <QWizardPage>

namespace Ui {
class StartPageWizard;
}

// Page 0 of the QenB9 wizard: the welcome, with the ways on (getting
// started, the configuration pages, the Direct Test Mode help, or closing
// the wizard), the choice not to open the wizard by itself again, and the
// hidden screenshot button.
class StartPageWizard : public QWizardPage
{
    Q_OBJECT

public:
    // mainPage: the configuration page whose property "showWizardOnLoad"
    // the check box shows and sets; none leaves the box unchecked and
    // without effect.
    explicit StartPageWizard(QObject *mainPage = nullptr, QWidget *parent = nullptr);
    ~StartPageWizard() override;

signals:
    void createScreenShotsOfWizard();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void startDTM();
    void startStepByStep();
    void hideWizardNextTime(bool hide);

private:
    Ui::StartPageWizard *ui;
    QPointer<QObject> mainPage;
    bool wizardConnected = false;
};
