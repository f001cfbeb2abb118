#pragma once

#include <QWizardPage>

namespace Ui {
class DetectQenX1Page;
}

// Page 4 of the QenB9 wizard: asks the user to plug in the QenX1 master
// dongle and moves on by itself as soon as the board library lists a board
// on an FTDI cable, whether it was there before the page showed or arrives
// while it shows.
class DetectQenX1Page : public QWizardPage
{
    Q_OBJECT

public:
    explicit DetectQenX1Page(QWidget *parent = nullptr);
    ~DetectQenX1Page() override;

public slots:
    // Moves the wizard on when this page is current and the dongle listed.
    void boardUpdate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::DetectQenX1Page *ui;
};
