#pragma once

#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"

#include <QList>

// The QenM5 motherboards the board library knows, in ascending id order.
// The pointers are borrowed: valid until the board's disconnected().
inline QList<MotherBoard *> connectedMotherboards()
{
    QList<MotherBoard *> motherboards;
    QMapIterator<int, Connectable *> boards = ConnectionManager::Instance()->getBoardIterator();
    while (boards.hasNext()) {
        Connectable *board = boards.next().value();
        if (board && board->getTypeConnected() == Connectable::TypeConnectedMotherBoard) {
            if (auto *motherboard = qobject_cast<MotherBoard *>(board))
                motherboards << motherboard;
        }
    }
    return motherboards;
}
