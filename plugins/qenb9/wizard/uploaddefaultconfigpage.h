#pragma once

#include <QWizardPage>

class ComportSelectorComboBox;
class QTimer;

namespace Ui {
class UploadDefaultConfigPage;
}

// Page 1 of the QenB9 wizard: asks the user to connect the QenB9 board (a
// QenW6 module on the kit's FTDI cable) and moves on by itself once its
// serial port is listed, checking every 500 ms while it waits.
class UploadDefaultConfigPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit UploadDefaultConfigPage(QWidget *parent = nullptr);
    ~UploadDefaultConfigPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void checkForConnected();

private:
    bool boardListed() const;

    Ui::UploadDefaultConfigPage *ui;
    // Hidden; lists the ports with the board's port marked.
    ComportSelectorComboBox *ports = nullptr;
    QObject *boardRule = nullptr;
    // The one pending check.
    QTimer *checkTimer;
};
