#pragma once

#include "basewidget.h"

class QLabel;

// The shell's own page for widget type 5 and for every page request that no
// plug-in answers: the connected-boards overview. It knows the newest
// motherboard firmware in the firmware folder "./hex/"; the main window's
// firmware age check compares boards with it.
//
// While a firmware update runs, `updating` is set; the main window then
// defers page switches until the update's nested event loop has ended.
class DefaultWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit DefaultWidget(QWidget *parent = nullptr);

    QString title() override;
    QString helpPage() override;

    // The highest number n of the files "CorvoFirmware_<n>.hex" in "./hex/";
    // 0 until an overview page has looked, or when there is none.
    static unsigned newestFirmwareId();
    // A firmware update runs.
    static bool updating;

public slots:
    // Updates the board's firmware to the newest file.
    void startBootloader(int boardId);

private slots:
    void updateCurrentFirmwareID();

private:
    static unsigned s_newestFirmwareId;
    QLabel *m_latestFirmwareLabel;
};
