/*
 * Builds each pipe process's transaction twice from the same parameter keys: createSequences
 * assembles plot sequences from phase lists, and runTransaction replays the same keys as
 * simulation steps. Over-air byte counts and some WPI events add the payload to a per-kind base
 * key, so the payload lengthens only those phases. A step's third argument names a semaphore taken
 * before it and its fourth one released at it; the span between them is what keeps other pipes
 * waiting. The ACK_AUTO kinds share their ACK parent's run with the processor's acknowledgement
 * switched off.
 */
#include "pipemodels.h"

#include "currentmodelentry.h"
#include "simulatorsemaphore.h"

#include <QObject>

// Kind 2 ---------------------------------------------------------------------

void RxLocalPipeModel::createSequences()
{
    const int p = payloadSize();
    // Received bytes go in eventPhases' first argument, key 98 plus the payload, e.g. 10 + 20 =
    // 30; the WPI event to the application processor adds the payload to key 70 the same way.
    appendSequence(eventPhases(parameterInt(98) + p, 0) + hostProcessingPhases(96)
                           + wpiEventPhases(parameterInt(70) + p),
                   QStringLiteral("Write command received from peer. The received data is "
                                  "transferred to the application processor."));
}

void RxLocalPipeModel::runTransaction()
{
    const int p = payloadSize();
    // Same numbers as the plot: host processing key 96 and the same received byte count, so plot
    // and simulation follow any change to these keys together.
    receiveStep(96, parameterInt(98) + p);
    hostTransferStep(wpiEventPhases(parameterInt(70) + p));
}

// Kinds 3 and 4 --------------------------------------------------------------

void RxAckLocalPipeModel::createSequences()
{
    const int p = payloadSize();
    // AlignHalfInterval starts the acknowledgement command at the next half-interval mark, e.g.
    // with a 7500 µs interval and this sequence ending at 2000 µs, at 3750 µs.
    appendSequence(eventPhases(parameterInt(103) + p, 0) + hostProcessingPhases(101)
                           + wpiEventPhases(parameterInt(70) + p),
                   QObject::tr("Write request is received. The data is sent to the application "
                               "processor."),
                   ModelSequence::AlignHalfInterval);
    // AlignInterval then puts the write response at the next whole-interval mark, 7500 µs in that
    // example when the acknowledgement ends before it.
    appendSequence(commandPhases(parameterInt(62), 100),
                   QObject::tr("Application processor acknowledges the data."),
                   ModelSequence::AlignInterval);
    appendSequence(eventPhases(0, parameterInt(104)) + hostProcessingPhases(102)
                           + wpiEventPhases(parameterInt(68)),
                   QObject::tr("Ack is sent over air.\nWpi Credit event is sent to application "
                               "processor."),
                   ModelSequence::AlignInterval);
}

void RxAckLocalPipeModel::runTransaction()
{
    // Passing true keeps the application processor's acknowledgement step, which RX_ACK_AUTO
    // leaves out.
    runWriteRequest(true);
}

// Only one write request to a local RX_ACK or RX_ACK_AUTO pipe is in
// progress at a time: a second pipe's transaction waits at its first step
// until the first has sent its write response.
void RxAckLocalPipeModel::runWriteRequest(bool processorAcknowledges)
{
    const int p = payloadSize();
    receiveStep(101, parameterInt(103) + p, localWriteRequestSemaphore, nullptr,
                QStringLiteral("Rx Ack Pipe Send to slave"));
    hostTransferStep(wpiEventPhases(parameterInt(70) + p), nullptr, nullptr,
                     QStringLiteral("Rx Ack Pipe Send to App Processor"));
    // The write-request semaphore taken at the receive step is still held here, so the
    // acknowledgement also delays a waiting second request.
    if (processorAcknowledges) {
        hostTransferStep(commandPhases(parameterInt(62), 100), nullptr, nullptr,
                         QStringLiteral("Rx Ack Pipe Send Ack Command"));
    }
    // Released as the write response is sent, ending the span that other local write requests wait
    // on.
    transmitStep(102, parameterInt(104), nullptr, localWriteRequestSemaphore,
                 QStringLiteral("Rx Ack Pipe Send AckToMaster"));
    // Matches the key-68 credit event of the third plotted sequence.
    sendWpiEvent();
    postEventHold();
}

void RxAckAutoLocalPipeModel::runTransaction()
{
    runWriteRequest(false);
}

// Kind 5 ---------------------------------------------------------------------

void SetLocalPipeModel::createSequences()
{
    const int p = payloadSize();
    // Command bytes are key 64 plus the payload; the answering WPI event, key 71, has no payload
    // added.
    appendSequence(
            commandPhases(parameterInt(64) + p, 129) + wpiEventPhases(parameterInt(71)),
            QStringLiteral("SetLocal command is sent from application processor. No data "
                           "is sent over air until remote side reads characteristic value."));
    // Built with plotted set to false and zero air bytes both ways, so it stays off the plot.
    appendSequence(eventPhases(0, 0) + hostProcessingPhases(29), QStringLiteral("Not plotted."),
                   ModelSequence::AlignNone, false);
}

void SetLocalPipeModel::runTransaction()
{
    // The WPI credit taken before the command is given back with the answering event below, so one
    // SET transaction holds one credit throughout.
    hostTransferStep(commandPhases(parameterInt(64) + payloadSize(), 129), wpiCreditSemaphore,
                     nullptr);
    hostTransferStep(wpiEventPhases(parameterInt(71)), nullptr, wpiCreditSemaphore);
}

// Kinds 6 and 7 --------------------------------------------------------------

void TxLocalPipeModel::createSequences()
{
    const int p = payloadSize();
    // Sent bytes go in eventPhases' second argument, key 79 plus the payload; the plot shows the
    // next command after the credit event in the same interval-aligned sequence.
    appendSequence(eventPhases(0, parameterInt(79) + p) + hostProcessingPhases(76)
                           + wpiEventPhases(parameterInt(68))
                           + commandPhases(parameterInt(61) + p, 75),
                   QStringLiteral("Payload sent over air.\nWPI data credit event sent from QenB7 "
                                  "to application processor."),
                   ModelSequence::AlignInterval);
}

void TxLocalPipeModel::runTransaction()
{
    const int p = payloadSize();
    // Like every transaction in this file that begins with a command, it waits for a WPI credit
    // first.
    hostTransferStep(commandPhases(parameterInt(61) + p, 75), wpiCreditSemaphore, nullptr,
                     QStringLiteral("Tx local pipe: Send Wpi command"));
    transmitStep(76, parameterInt(79) + p, nullptr, nullptr,
                 QStringLiteral("Tx Local pipe: send data to master"));
    postEventHold();
    sendWpiEvent();
}

void TxAckLocalPipeModel::createSequences()
{
    // Base sequence first, so the confirmation sequence appended next follows the transmission on
    // the plot.
    TxLocalPipeModel::createSequences();
    appendSequence(eventPhases(parameterInt(83), 0) + hostProcessingPhases(82)
                           + wpiEventPhases(parameterInt(69)),
                   QStringLiteral("Ack recived over air. \nWPI DataAck event sent from QenB7 to "
                                  "application processor."),
                   ModelSequence::AlignInterval);
}

void TxAckLocalPipeModel::runTransaction()
{
    const int p = payloadSize();
    hostTransferStep(commandPhases(parameterInt(61) + p, 75), wpiCreditSemaphore, nullptr,
                     QStringLiteral("Tx local pipe: Send Wpi command"));
    // localIndicationSemaphore is held from this transmission until the confirmation's receive
    // step, so only one local indication awaits confirmation at a time.
    transmitStep(76, parameterInt(79) + p, localIndicationSemaphore, nullptr,
                 QStringLiteral("Tx Local Ack pipe: send data to master"));
    // The credit event goes out before the confirmation is awaited, in the same order as the
    // plotted sequences.
    sendWpiEvent();
    receiveStep(82, parameterInt(83), nullptr, localIndicationSemaphore,
                QStringLiteral("Tx Local Ack pipe: send ack to slave"));
    // Key 69 is the event shown at the end of the confirmation sequence.
    hostTransferStep(wpiEventPhases(parameterInt(69)), nullptr, nullptr,
                     QStringLiteral("Tx Local Ack pipe: wpi ack event"));
}

// Kind 8 ---------------------------------------------------------------------

void RxRemotePipeModel::createSequences()
{
    const int p = payloadSize();
    appendSequence(eventPhases(parameterInt(113) + p, 0) + hostProcessingPhases(111)
                           + wpiEventPhases(parameterInt(70) + p),
                   QStringLiteral("Notification received from peer device. The received data is "
                                  "transferred to the application processor."),
                   ModelSequence::AlignInterval);
}

void RxRemotePipeModel::runTransaction()
{
    const int p = payloadSize();
    // Host processing key 111 and key 113 plus the payload, the same numbers as the plotted
    // sequence.
    receiveStep(111, parameterInt(113) + p);
    hostTransferStep(wpiEventPhases(parameterInt(70) + p));
}

// Kinds 9 and 10 -------------------------------------------------------------

void RxAckRemotePipeModel::createSequences()
{
    const int p = payloadSize();
    // Same half-interval, interval, interval alignment as the local RX_ACK write request, with
    // keys 115 to 119 in place of 100 to 104.
    appendSequence(eventPhases(parameterInt(118) + p, 0) + hostProcessingPhases(116)
                           + wpiEventPhases(parameterInt(70) + p),
                   QObject::tr("Indication received from peer. The received data is sent to the "
                               "application processor."),
                   ModelSequence::AlignHalfInterval);
    appendSequence(commandPhases(parameterInt(62), 115),
                   QObject::tr("Application processor acknowledges the data."),
                   ModelSequence::AlignInterval);
    appendSequence(eventPhases(0, parameterInt(119)) + hostProcessingPhases(117)
                           + wpiEventPhases(parameterInt(68)),
                   QObject::tr("Ack is sent over air.\nWpi Credit event is sent to application "
                               "processor."),
                   ModelSequence::AlignInterval);
}

void RxAckRemotePipeModel::runTransaction()
{
    runIndication(true);
}

void RxAckRemotePipeModel::runIndication(bool processorAcknowledges)
{
    const int p = payloadSize();
    // remoteIndicationSemaphore is held from the received indication until the acknowledgement is
    // sent, so one remote indication is handled at a time.
    receiveStep(116, parameterInt(118) + p, remoteIndicationSemaphore, nullptr,
                QStringLiteral("Rx Ack Remote Pipe Send Data to slave"));
    hostTransferStep(wpiEventPhases(parameterInt(70) + p), nullptr, nullptr,
                     QStringLiteral("Rx Ack Remote Pipe Send Data to app processor"));
    // Only RX_ACK passes true; for RX_ACK_AUTO the semaphore span runs straight from the data
    // event to the acknowledgement over air.
    if (processorAcknowledges) {
        hostTransferStep(commandPhases(parameterInt(62), 115), nullptr, nullptr,
                         QStringLiteral("Rx Ack Remote Pipe Send Wpi ack command"));
    }
    transmitStep(117, parameterInt(119), nullptr, remoteIndicationSemaphore,
                 QStringLiteral("Rx Ack Remote Pipe Send ack to master"));
    sendWpiEvent();
    postEventHold();
}

void RxAckAutoRemotePipeModel::runTransaction()
{
    runIndication(false);
}

// Kind 11 --------------------------------------------------------------------

void RxReqRemotePipeModel::createSequences()
{
    const int p = payloadSize();
    appendSequence(
            commandPhases(parameterInt(63), 124),
            QStringLiteral("RequestData WPI command sent from application processor to QenB7."),
            ModelSequence::AlignInterval);
    appendSequence(eventPhases(0, parameterInt(128)) + hostProcessingPhases(125),
                   QStringLiteral("Read request sent over air to remote side."),
                   ModelSequence::AlignInterval);
    // The read response carries two WPI events: the key-68 credit event and the data event of key
    // 70 plus the payload.
    appendSequence(eventPhases(parameterInt(127) + p, 0) + hostProcessingPhases(126)
                           + wpiEventPhases(parameterInt(68))
                           + wpiEventPhases(parameterInt(70) + p),
                   QStringLiteral("Read response received over air. The received data is "
                                  "transferred to the application processor."),
                   ModelSequence::AlignInterval);
}

// One request to the peer is in progress at a time, shared with the write
// requests of remote TX_ACK pipes.
void RxReqRemotePipeModel::runTransaction()
{
    const int p = payloadSize();
    hostTransferStep(commandPhases(parameterInt(63), 124), wpiCreditSemaphore, nullptr);
    // Held from sending the read request until the read response arrives at the next step.
    transmitStep(125, parameterInt(128), remoteRequestSemaphore, nullptr);
    receiveStep(126, parameterInt(127) + p, nullptr, remoteRequestSemaphore);
    // The credit event is sent before the data event, as in the third plotted sequence.
    sendWpiEvent();
    hostTransferStep(wpiEventPhases(parameterInt(70) + p));
}

// Kinds 12 and 13 ------------------------------------------------------------

void TxRemotePipeModel::createSequences()
{
    const int p = payloadSize();
    // The SendData command carries key 61 plus the payload, and AlignInterval starts the over-air
    // payload at the next interval mark after it.
    appendSequence(commandPhases(parameterInt(61) + p, 85),
                   QStringLiteral("SendData command is sent from application processor to QenB7."),
                   ModelSequence::AlignInterval);
    appendSequence(eventPhases(0, parameterInt(89) + p) + hostProcessingPhases(86)
                           + wpiEventPhases(parameterInt(68)),
                   QStringLiteral("Payload is sent over air.\nWPI data credit event sent from "
                                  "QenB7 to application processor"),
                   ModelSequence::AlignInterval);
}

void TxRemotePipeModel::runTransaction()
{
    const int p = payloadSize();
    hostTransferStep(commandPhases(parameterInt(61) + p, 85), wpiCreditSemaphore, nullptr);
    transmitStep(86, parameterInt(89) + p);
    postEventHold();
    sendWpiEvent();
}

void TxAckRemotePipeModel::createSequences()
{
    TxRemotePipeModel::createSequences();
    // Appended after the two inherited sequences, so the peer's response is the third.
    appendSequence(ackReceivedPhases(),
                   QStringLiteral("Acknowledgement received from peer device."),
                   ModelSequence::AlignInterval);
}

QList<CurrentModelEntry *> TxAckRemotePipeModel::ackReceivedPhases() const
{
    // Keys 93 for received bytes, 92 for host processing and 69 for the WPI event, the same as the
    // last two steps of runTransaction.
    return eventPhases(parameterInt(93), 0) + hostProcessingPhases(92)
           + wpiEventPhases(parameterInt(69));
}

// The write request's transmit step uses keys 91 and 94, while the plotted
// second sequence (inherited) shows keys 86 and 89.
void TxAckRemotePipeModel::runTransaction()
{
    const int p = payloadSize();
    hostTransferStep(commandPhases(parameterInt(61) + p, 85), wpiCreditSemaphore, nullptr);
    // Held until the receive step two calls later, with the credit event sent while the request
    // waits for its response.
    transmitStep(91, parameterInt(94) + p, remoteRequestSemaphore, nullptr);
    sendWpiEvent();
    receiveStep(92, parameterInt(93), nullptr, remoteRequestSemaphore);
    hostTransferStep(wpiEventPhases(parameterInt(69)));
}
