// The hand-over between the simulator thread and process threads, and the
// first-in first-out SimulatorSemaphores, with real threads. The test thread
// plays the simulator: it starts a process thread and waits for its first
// yield, resumes it and waits for the next; exactly one of them runs at a
// time, so the semaphores' state is read between hand-overs.
#include "hangguard.h"
#include "handoversemaphore.h"
#include "modelhandshake.h"
#include "simulatorsemaphore.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// A process thread that takes one resource of a semaphore, then hands
// control back and ends. Stopping it while it waits unwinds its acquire.
class Waiter
{
public:
    explicit Waiter(std::function<SimulatorSemaphore *()> semaphore)
        : m_thread(QThread::create([this, semaphore] {
            try {
                semaphore()->acquire(&m_handshake);
                m_taken = true;
            } catch (const ModelStopped &) {
                m_stopped = true;
            }
            m_ended = true;
            m_handshake.notifySimulator();
        }))
    {
    }

    ~Waiter()
    {
        if (m_thread->isRunning() && !m_ended)
            stop();
        m_thread->wait();
    }

    // Starts the thread and waits until it took its resource or queued.
    void start()
    {
        m_thread->start();
        m_handshake.waitForModel();
    }
    // Resumes it once, as the simulator does after an event.
    void resume() { m_handshake.resumeModel(false); }
    // As the engine ends a process: one last resumption, after which the
    // thread hands control back as it ends.
    void stop()
    {
        m_handshake.stop();
        m_handshake.resumeModel(false);
        m_thread->wait();
    }

    bool taken() const { return m_taken; }
    bool stopped() const { return m_stopped; }
    QThread *thread() const { return m_thread.get(); }
    ModelHandshake *handshake() { return &m_handshake; }

private:
    ModelHandshake m_handshake;
    std::atomic<bool> m_taken{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_ended{false};
    std::unique_ptr<QThread> m_thread;
};

QList<QThread *> threadsOf(const QList<Waiter *> &waiters)
{
    QList<QThread *> threads;
    for (Waiter *waiter : waiters)
        threads.append(waiter->thread());
    return threads;
}

} // namespace

class tst_SimulatorSemaphore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void reset();
    void transactionPending_data();
    void transactionPending();
    void creditsTwoAtOnceThirdWaits();
    void onlyTheHeadTakes();
    void newcomerQueuesBehindWaiter();
    void stoppedWaiterLeavesAtOnce();
    void strictAlternation();
    void handshakeStopThrowsOnResume();
};

void tst_SimulatorSemaphore::init()
{
    resetSimulatorSemaphores();
}

void tst_SimulatorSemaphore::cleanupTestCase()
{
    resetSimulatorSemaphores();
}

void tst_SimulatorSemaphore::reset()
{
    localIndicationSemaphore->release();
    releaseWpiCredit();
    resetSimulatorSemaphores();
    const QList<SimulatorSemaphore *> all = {localIndicationSemaphore, remoteRequestSemaphore,
                                             localWriteRequestSemaphore, remoteIndicationSemaphore,
                                             wpiCreditSemaphore};
    const QList<int> resources = {1, 1, 1, 1, 2};
    for (int i = 0; i < all.size(); ++i) {
        QVERIFY(all.at(i));
        QCOMPARE(all.at(i)->available(), resources.at(i));
        QVERIFY(all.at(i)->waitingThreads().isEmpty());
    }
    QVERIFY(!::transactionPending());

    // A release beyond the start is not refused.
    releaseRemoteIndication();
    QCOMPARE(remoteIndicationSemaphore->available(), 2);
}

void tst_SimulatorSemaphore::transactionPending_data()
{
    QTest::addColumn<bool>("remoteRequestHeld");
    QTest::addColumn<bool>("localIndicationHeld");
    QTest::addColumn<bool>("otherHeld"); // the other three never count
    QTest::addColumn<bool>("pending");

    QTest::newRow("none") << false << false << true << false;
    QTest::newRow("remote request") << true << false << false << true;
    QTest::newRow("local indication") << false << true << false << true;
    QTest::newRow("both") << true << true << false << true;
}

void tst_SimulatorSemaphore::transactionPending()
{
    QFETCH(bool, remoteRequestHeld);
    QFETCH(bool, localIndicationHeld);
    QFETCH(bool, otherHeld);
    QFETCH(bool, pending);

    HangGuard guard("taking free resources");
    QList<std::shared_ptr<Waiter>> holders;
    auto hold = [&holders](SimulatorSemaphore *semaphore) {
        auto holder = std::make_shared<Waiter>([semaphore] { return semaphore; });
        holder->start();
        holders.append(holder);
    };
    if (remoteRequestHeld)
        hold(remoteRequestSemaphore);
    if (localIndicationHeld)
        hold(localIndicationSemaphore);
    if (otherHeld) {
        hold(localWriteRequestSemaphore);
        hold(remoteIndicationSemaphore);
        hold(wpiCreditSemaphore);
        hold(wpiCreditSemaphore);
    }
    for (const auto &holder : holders)
        QVERIFY(holder->taken());
    QCOMPARE(::transactionPending(), pending);
    releaseRemoteRequest();
    releaseLocalIndication();
    QVERIFY(!::transactionPending());
}

void tst_SimulatorSemaphore::creditsTwoAtOnceThirdWaits()
{
    HangGuard guard("waiting for a credit");
    auto credits = [] { return wpiCreditSemaphore; };
    Waiter first(credits), second(credits), third(credits);
    first.start();
    second.start();
    QVERIFY(first.taken());
    QVERIFY(second.taken());
    QCOMPARE(wpiCreditSemaphore->available(), 0);

    third.start(); // queues and yields
    QVERIFY(!third.taken());
    QCOMPARE(wpiCreditSemaphore->waitingThreads(), QList<QThread *>{third.thread()});
    QVERIFY(!wpiCreditSemaphore->wouldAdmit(third.handshake()));
    third.resume(); // nothing free yet: yields again at once
    QVERIFY(!third.taken());

    releaseWpiCredit(); // resumes nobody
    QVERIFY(!third.taken());
    QVERIFY(wpiCreditSemaphore->wouldAdmit(third.handshake()));
    third.resume();
    QVERIFY(third.taken());
    QCOMPARE(wpiCreditSemaphore->available(), 0);
    QVERIFY(wpiCreditSemaphore->waitingThreads().isEmpty());
}

void tst_SimulatorSemaphore::onlyTheHeadTakes()
{
    HangGuard guard("waiting for an indication");
    auto indication = [] { return localIndicationSemaphore; };
    Waiter holder(indication), second(indication), third(indication);
    holder.start();
    second.start();
    third.start();
    QVERIFY(holder.taken());
    QCOMPARE(localIndicationSemaphore->waitingThreads(), threadsOf({&second, &third}));

    releaseLocalIndication();
    // The later waiter, resumed first, holds nothing and yields again.
    QVERIFY(!localIndicationSemaphore->wouldAdmit(third.handshake()));
    third.resume();
    QVERIFY(!third.taken());
    QCOMPARE(localIndicationSemaphore->available(), 1);
    second.resume();
    QVERIFY(second.taken());
    QCOMPARE(localIndicationSemaphore->available(), 0);
    QCOMPARE(localIndicationSemaphore->waitingThreads(), threadsOf({&third}));
    third.resume();
    QVERIFY(!third.taken());

    releaseLocalIndication();
    third.resume();
    QVERIFY(third.taken());
}

void tst_SimulatorSemaphore::newcomerQueuesBehindWaiter()
{
    HangGuard guard("queuing behind a waiter");
    auto request = [] { return remoteRequestSemaphore; };
    Waiter holder(request), waiting(request), newcomer(request);
    holder.start();
    waiting.start();
    releaseRemoteRequest(); // free, but somebody queues for it
    newcomer.start();
    QVERIFY(!newcomer.taken());
    QCOMPARE(remoteRequestSemaphore->available(), 1);
    QCOMPARE(remoteRequestSemaphore->waitingThreads(), threadsOf({&waiting, &newcomer}));
    waiting.resume();
    QVERIFY(waiting.taken());
    newcomer.resume();
    QVERIFY(!newcomer.taken());
}

void tst_SimulatorSemaphore::stoppedWaiterLeavesAtOnce()
{
    HangGuard guard("stopping a waiter");
    auto write = [] { return localWriteRequestSemaphore; };
    Waiter holder(write), waiting(write);
    holder.start();
    waiting.start();
    // Stopped while queued: leaves its wait without taking anything, even
    // though a resource is free by then.
    releaseLocalWriteRequest();
    waiting.stop();
    QVERIFY(waiting.stopped());
    QVERIFY(!waiting.taken());
    QCOMPARE(localWriteRequestSemaphore->available(), 1);
}

// Many hand-overs between two threads: each side sees every step of the
// other exactly once, whether the waits poll first or sleep at once.
void tst_SimulatorSemaphore::strictAlternation()
{
    HangGuard guard("a long hand-over exchange");
    for (int spin : {0, 50}) {
        ModelHandshake handshake;
        handshake.setSpinRounds(spin);
        constexpr int Rounds = 20000;
        int shared = 0; // written by both threads, never at the same time
        bool inOrder = true;
        std::unique_ptr<QThread> process(QThread::create([&] {
            for (int i = 0; i < Rounds; ++i) {
                handshake.yieldToSimulator();
                if (shared != 2 * i + 1)
                    inOrder = false;
                ++shared;
            }
            handshake.notifySimulator();
        }));
        process->start();
        handshake.waitForModel();
        for (int i = 0; i < Rounds; ++i) {
            if (shared != 2 * i)
                inOrder = false;
            ++shared;
            handshake.resumeModel(false);
        }
        QVERIFY(process->wait(10000));
        QVERIFY(inOrder);
        QCOMPARE(shared, 2 * Rounds);
    }
}

void tst_SimulatorSemaphore::handshakeStopThrowsOnResume()
{
    HangGuard guard("stopping a process in its wait");
    ModelHandshake handshake;
    bool unwound = false;
    std::unique_ptr<QThread> process(QThread::create([&] {
        try {
            handshake.yieldToSimulator();
        } catch (const ModelStopped &) {
            unwound = true;
        }
    }));
    process->start();
    handshake.waitForModel();
    QVERIFY(!handshake.isStopped());
    handshake.stop();
    handshake.resumeModel(true); // does not wait for a yield
    QVERIFY(process->wait(10000));
    (void)handshake.isStopped(); // orders the thread's writes before the check
    QVERIFY(unwound);

    // The counting rules of the hand-over semaphore itself.
    HandoverSemaphore semaphore;
    QCOMPARE(semaphore.available(), 0);
    semaphore.release();
    semaphore.release();
    QCOMPARE(semaphore.available(), 2);
    semaphore.acquire(10);
    semaphore.acquire();
    QCOMPARE(semaphore.available(), 0);
}

QTEST_GUILESS_MAIN(tst_SimulatorSemaphore)
#include "tst_simulatorsemaphore.moc"
