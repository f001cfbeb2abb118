/*
 * Holds a table of board kinds, each pairing a TypeConnected bit with its class's id check and a
 * constructor. newConnectable() walks this table in order. The first kind that is in the
 * boardTypes mask and whose check accepts the transport is built with no parent, and later kinds
 * are not tried. So a device matching two kinds becomes the earlier one.
 */
#include "boardfactory.h"

#include "avrbootloader.h"
#include "bootloaderboard.h"
#include "connection.h"
#include "ftdiboard.h"
#include "motherboard.h"
#include "qenb9board.h"
#include "usbdemoboard.h"
#include "usbids.h"

// 0xFFFF sets the bit of every listed kind, so all kinds are creatable until setCreatableBoards()
// replaces the mask.
int BoardFactory::boardTypes = 0xFFFF;

namespace {

struct BoardKind
{
    Connectable::TypeConnected type;
    // The board class's own hasConnectionInfo().
    bool (*hasConnectionInfo)(Connection *connection);
    // Makes the board.
    Connectable *(*create)(Connection *connection);
};

// One instantiation per board class gives each table entry a plain function pointer to that
// class's constructor.
template <class Board>
Connectable *createBoard(Connection *connection)
{
    return new Board(connection, nullptr);
}

// In the order the kinds are tried.
const BoardKind boardKinds[] = {
    {Connectable::TypeConnectedMotherBoard,
     &MotherBoard::hasConnectionInfo, &createBoard<MotherBoard>},
    {Connectable::TypeConnectedAVRBootloader,
     &AVRBootloader::hasConnectionInfo, &createBoard<AVRBootloader>},
    {Connectable::TypeConnectedBootloaderBoard,
     &BootloaderBoard::hasConnectionInfo, &createBoard<BootloaderBoard>},
    {Connectable::TypeConnectedUsbDemoBoard,
     &UsbDemoBoard::hasConnectionInfo, &createBoard<UsbDemoBoard>},
    {Connectable::TypeConnectedFTDIBoard,
     &FTDIBoard::hasConnectionInfo, &createBoard<FTDIBoard>},
    {Connectable::TypeConnectedQenB9Board,
     &QenB9Board::hasConnectionInfo, &createBoard<QenB9Board>},
};

} // namespace

Connectable *BoardFactory::newConnectable(Connection *connection)
{
    if (!connection)
        return nullptr;
    for (const BoardKind &kind : boardKinds) {
        // A kind whose bit is cleared is passed over even when its ids match. For example, a mask
        // of 0x02 lets only BootloaderBoard through.
        if (!(boardTypes & kind.type) || !kind.create)
            continue;
        if (kind.hasConnectionInfo(connection))
            return kind.create(connection);
    }
    return nullptr;
}

void BoardFactory::setCreatableBoards(QFlags<Connectable::TypeConnected> types)
{
    boardTypes = int(types);
}
