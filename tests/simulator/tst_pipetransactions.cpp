// The pipe processes' transactions as a run carries them out: the order of
// the steps, their packets and SPI transfers with byte sizes, the name
// prefixes in the timeline, and the global semaphores that keep one request
// to the peer, one write request and so on in progress at a time.
#include "currentmodelfactory.h"
#include "simulatorfixture.h"
#include "simulatorsemaphore.h"

#include <QTest>

namespace {

QString packet(const QString &rx, const QString &tx, const QString &name, int us)
{
    return QStringLiteral("event rx[%1] tx[%2] %3:%4").arg(rx, tx, name).arg(us);
}

QString spi(const QString &name, const QString &tokens)
{
    return QStringLiteral("spi %1 | %2").arg(name, tokens);
}

const QString HP = QStringLiteral("Host processing");

QString prefixed(const char *prefix)
{
    return QLatin1String(prefix) + QLatin1Char(' ') + HP;
}

} // namespace

class tst_PipeTransactions : public QObject, private SimulatorTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsOfOneTransaction_data();
    void stepsOfOneTransaction();
    void sharedSemaphoresTakeTurns_data();
    void sharedSemaphoresTakeTurns();
    void pendingRequestKeepsTheChipAwake();
    void creditsGrowWithAcknowledgingPipes();
};

void tst_PipeTransactions::init()
{
    installCx();
}

void tst_PipeTransactions::cleanup()
{
    delete ParameterTable::instance();
}

void tst_PipeTransactions::stepsOfOneTransaction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("steps");

    // Payload 20, revision B/C; the transaction due at 0.5 T.
    const QString credit = spi(prefixed("Sending Wpi Event"), wpiEventTokens(4));
    QTest::newRow("2 RX local") << 2
                                << QStringList{packet("27", "0", HP, 2062),
                                               spi(HP, wpiEventTokens(24))};
    const QStringList rxAckLocal = {
        packet("25", "0", prefixed("Rx Ack Pipe Send to slave"), 2402),
        spi(prefixed("Rx Ack Pipe Send to App Processor"), wpiEventTokens(24)),
        spi(prefixed("Rx Ack Pipe Send Ack Command"), wpiCommandTokens(3, 1470)),
        packet("0", "7", prefixed("Rx Ack Pipe Send AckToMaster"), 1089), credit};
    QTest::newRow("3 RX_ACK local") << 3 << rxAckLocal;
    QStringList rxAckAutoLocal = rxAckLocal;
    rxAckAutoLocal.removeAt(2);
    QTest::newRow("4 RX_ACK_AUTO local: no acknowledge command") << 4 << rxAckAutoLocal;
    QTest::newRow("5 SET: nothing on air")
            << 5 << QStringList{spi(HP, wpiCommandTokens(23, 1148)), spi(HP, wpiEventTokens(2))};
    QTest::newRow("6 TX local")
            << 6
            << QStringList{
                       spi(prefixed("Tx local pipe: Send Wpi command"), wpiCommandTokens(23, 1764)),
                       packet("0", "27", prefixed("Tx Local pipe: send data to master"), 823),
                       credit};
    QTest::newRow("7 TX_ACK local")
            << 7
            << QStringList{
                       spi(prefixed("Tx local pipe: Send Wpi command"), wpiCommandTokens(23, 1764)),
                       packet("0", "27", prefixed("Tx Local Ack pipe: send data to master"), 823),
                       credit,
                       packet("5", "0", prefixed("Tx Local Ack pipe: send ack to slave"), 1111),
                       spi(prefixed("Tx Local Ack pipe: wpi ack event"), wpiEventTokens(4))};
    QTest::newRow("8 RX remote") << 8
                                 << QStringList{packet("27", "0", HP, 1115),
                                                spi(HP, wpiEventTokens(24))};
    const QStringList rxAckRemote = {
        packet("27", "0", prefixed("Rx Ack Remote Pipe Send Data to slave"), 1119),
        spi(prefixed("Rx Ack Remote Pipe Send Data to app processor"), wpiEventTokens(24)),
        spi(prefixed("Rx Ack Remote Pipe Send Wpi ack command"), wpiCommandTokens(3, 1065)),
        packet("0", "5", prefixed("Rx Ack Remote Pipe Send ack to master"), 823), credit};
    QTest::newRow("9 RX_ACK remote") << 9 << rxAckRemote;
    QStringList rxAckAutoRemote = rxAckRemote;
    rxAckAutoRemote.removeAt(2);
    QTest::newRow("10 RX_ACK_AUTO remote") << 10 << rxAckAutoRemote;
    QTest::newRow("11 RX_REQ remote")
            << 11
            << QStringList{spi(HP, wpiCommandTokens(3, 1119)), packet("0", "7", HP, 201),
                           packet("25", "0", HP, 1640), credit, spi(HP, wpiEventTokens(24))};
    QTest::newRow("12 TX remote") << 12
                                  << QStringList{spi(HP, wpiCommandTokens(23, 1095)),
                                                 packet("0", "27", HP, 823), credit};
    // The write request uses keys 91 and 94 (set to 900 and 9 for the row),
    // not the 86 and 89 it plots.
    QTest::newRow("13 TX_ACK remote")
            << 13
            << QStringList{spi(HP, wpiCommandTokens(23, 1095)), packet("0", "29", HP, 900), credit,
                           packet("5", "0", HP, 1575), spi(HP, wpiEventTokens(4))};
    QTest::newRow("14 read local")
            << 14 << QStringList{packet("7", "0", HP, 201), packet("0", "25", HP, 711)};
}

void tst_PipeTransactions::stepsOfOneTransaction()
{
    QFETCH(int, kind);
    QFETCH(QStringList, steps);

    if (kind == ModelTxAckRemotePipe) {
        set(91, 900);
        set(94, 9);
    }
    TestSimulator simulator;
    std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(kind));
    model->setPayloadSize(20);
    simulator.addModel(model.release(), 50000);
    simulator.run();
    QCOMPARE(trafficSteps(simulator.timeline()), steps);
}

void tst_PipeTransactions::sharedSemaphoresTakeTurns_data()
{
    QTest::addColumn<int>("firstKind");  // payload 20
    QTest::addColumn<int>("secondKind"); // payload 30; filed last, released first
    QTest::addColumn<QStringList>("packets");

    // Two local RX_ACK pipes due together: the second waits at its first
    // step until the first has sent its write response.
    QTest::newRow("write requests")
            << int(ModelRxAckLocalPipe) << int(ModelRxAckLocalPipe)
            << QStringList{"rx[35] tx[0]", "rx[0] tx[7]", "rx[25] tx[0]", "rx[0] tx[7]"};
    // An RX_REQ pipe and a remote TX_ACK pipe share the one request to the
    // peer: TX_ACK writes 7 + 30 bytes and waits for its 5-byte response,
    // only then RX_REQ sends its 7-byte read request and gets 5 + 20.
    QTest::newRow("requests to the peer")
            << int(ModelRxReqRemotePipe) << int(ModelTxAckRemotePipe)
            << QStringList{"rx[0] tx[37]", "rx[5] tx[0]", "rx[0] tx[7]", "rx[25] tx[0]"};
}

void tst_PipeTransactions::sharedSemaphoresTakeTurns()
{
    QFETCH(int, firstKind);
    QFETCH(int, secondKind);
    QFETCH(QStringList, packets);

    TestSimulator simulator;
    simulator.addProcess(firstKind, 1000000000, 20);
    simulator.addProcess(secondKind, 1000000000, 30);
    for (CurrentModel *process : simulator.processes())
        process->setStartOffset(50000);
    simulator.run();
    QStringList carried;
    for (const QString &step : trafficSteps(simulator.timeline())) {
        if (step.startsWith(QLatin1String("event")))
            carried.append(step.section(QLatin1Char(' '), 1, 2));
    }
    QCOMPARE(carried, packets);
}

// While a request to the peer waits for its response the chip listens at
// every event, even with slave latency: the response comes one interval
// after the request instead of after the chip's sleep.
void tst_PipeTransactions::pendingRequestKeepsTheChipAwake()
{
    set(57, 3);
    TestSimulator simulator;
    simulator.addProcess(ModelRxReqRemotePipe, 1000000000, 20);
    simulator.processes().first()->setStartOffset(50000);
    simulator.run();
    const QStringList steps = timelineSteps(simulator.timeline());
    const int request = steps.indexOf(packet("0", "7", HP, 201));
    QVERIFY(request > 0);
    QCOMPARE(steps.at(request + 1), packet("25", "0", HP, 1640));
}

// Every credit step gives a credit back, also in the classes that took
// none: after a run of local RX_ACK transactions the credits have grown.
void tst_PipeTransactions::creditsGrowWithAcknowledgingPipes()
{
    TestSimulator simulator;
    simulator.addProcess(ModelRxAckLocalPipe, 1000000, 0);
    simulator.run();
    const int transactions
            = static_cast<ConnectionModel *>(simulator.processes().first())->transactionCount();
    QVERIFY(transactions > 0);
    QCOMPARE(wpiCreditSemaphore->available(), 2 + transactions);
}

QTEST_GUILESS_MAIN(tst_PipeTransactions)
#include "tst_pipetransactions.moc"
