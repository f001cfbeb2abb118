#pragma once

#include "connectable.h"

// The QenB9 kit board behind an FTDI USB cable. It records its serial number
// and nothing more.
class QENM5CTRL_EXPORT QenB9Board : public Connectable
{
    Q_OBJECT

public:
    explicit QenB9Board(Connection *connection, QObject *parent = nullptr);

    static bool hasConnectionInfo(Connection *connection);

    QString getBoardName() const override;

protected:
    void run() override;
};
