#pragma once

#include "connectable.h"

// The motherboard's AVR controller in its USB DFU bootloader. The board does
// nothing itself: its presence tells that the firmware tool may take the
// device now, so it gives its USB handle back at once.
class AVRBootloader : public Connectable
{
    Q_OBJECT

public:
    explicit AVRBootloader(Connection *connection, QObject *parent = nullptr);

    static bool hasConnectionInfo(Connection *connection);

    QString getBoardName() const override;

protected:
    void run() override;
};
