#pragma once

#include "typeofdeviceselected.h"

#include <QFrame>

namespace Ui {
class QenC4Model;
}

class QenC4ProbeAccess;
class RegisterMap;

// The panel that shows what sits on the QenC4 chip behind the selected
// J-Link probe: variant, the two flash code regions with their sizes, where
// region 1 starts, the Strata image and the read-back protection. Each
// refresh reads the information registers through the register map.
class QenC4Model : public QFrame
{
    Q_OBJECT

public:
    explicit QenC4Model(QWidget *parent = nullptr);
    ~QenC4Model() override;

    // Hands the hosting page to the register map as its reader.
    void setReader(QenC4ProbeAccess *page);

    QString hardwareIdText(int hwid) const;
    QString firmwareIdText(uint fwid) const;
    void setRegion1Protected(bool on);
    void setRegion0Protected(bool on);

public slots:
    void refreshDevice();

signals:
    void eraseAll();
    void typeOfDeviecConnected(TypeOfDeviceSelected type, bool protectAll);
    void isAllProtected(bool protectAll);
    void hwStringChanged(const QString &text);

private:
    Ui::QenC4Model *ui;
    RegisterMap *registers;
};
