/*
 * Tests TaskQueue, a first-in-first-out queue whose dequeue blocks until a task is there, in four
 * settings: a single thread, two threads, eight producers running at once, and the loop a board
 * thread runs until it gets a stop task. Order is checked overall with one producer and per
 * producer with many.
 */
#include "qenm5ctrl.h"
#include "taskqueue.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class tst_TaskQueue : public QObject
{
    Q_OBJECT

private slots:
    void firstInFirstOut();
    void dequeueWaitsForAnotherThread();
    void manyProducersOneConsumer();
    void consumerServesUntilStopTask();
};

void tst_TaskQueue::firstInFirstOut()
{
    TaskQueue<QString> queue;
    // The repeated update checks that equal tasks are both kept, in their places.
    const QStringList tasks{"update", "remove", "sleep", "update"};
    for (const QString &task : tasks)
        queue.enqueue(task);
    QStringList taken;
    for (int i = 0; i < tasks.size(); ++i)
        taken << queue.dequeue();
    QCOMPARE(taken, tasks);

    // Interleaved use keeps the order too.
    queue.enqueue("a");
    queue.enqueue("b");
    QCOMPARE(queue.dequeue(), QString("a"));
    queue.enqueue("c");
    QCOMPARE(queue.dequeue(), QString("b"));
    QCOMPARE(queue.dequeue(), QString("c"));
}

void tst_TaskQueue::dequeueWaitsForAnotherThread()
{
    TaskQueue<int> queue;
    std::atomic<int> taken{0};
    std::atomic<bool> done{false};
    std::thread consumer([&] {
        // This dequeue blocks the consumer until the main thread enqueues.
        taken = queue.dequeue();
        done = true;
    });

    // Nothing queued: the consumer must still be waiting.
    QTest::qWait(50);
    QVERIFY(!done);

    queue.enqueue(42);
    consumer.join();
    QVERIFY(done);
    QCOMPARE(taken.load(), 42);

    // An enqueue that comes first is not lost: dequeue returns at once.
    queue.enqueue(7);
    // The task is queued before the thread starts, so this dequeue must find it without waiting.
    std::thread late([&] { taken = queue.dequeue(); });
    late.join();
    QCOMPARE(taken.load(), 7);
}

void tst_TaskQueue::manyProducersOneConsumer()
{
    constexpr int producers = 8;
    constexpr int perProducer = 5000;
    TaskQueue<int> queue;

    // Only the consumer writes to received before join(), so the vector needs no lock.
    std::vector<int> received;
    received.reserve(producers * perProducer);
    std::thread consumer([&] {
        for (int i = 0; i < producers * perProducer; ++i)
            received.push_back(queue.dequeue());
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&queue, p] {
            // Producer p sends p*5000 to p*5000+4999, so value / 5000 names the producer and value
            // % 5000 the position: 10003 is producer 2's fourth task.
            for (int i = 0; i < perProducer; ++i)
                queue.enqueue(p * perProducer + i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    consumer.join();

    // Everything arrived once, and each producer's tasks in its own order.
    QCOMPARE(int(received.size()), producers * perProducer);
    std::vector<int> next(producers, 0);
    for (int value : received) {
        const int producer = value / perProducer;
        QVERIFY(producer >= 0 && producer < producers);
        // Each producer's values must appear in rising order with no gaps, however the producers
        // interleave.
        QCOMPARE(value % perProducer, next[producer]);
        ++next[producer];
    }
    for (int count : next)
        QCOMPARE(count, perProducer);
}

void tst_TaskQueue::consumerServesUntilStopTask()
{
    // The shape of a board thread: serve tasks until told to stop.
    TaskQueue<QenM5Ctrl::CMTask> queue;
    std::vector<QenM5Ctrl::CMTask> served;
    std::thread worker([&] {
        for (;;) {
            const QenM5Ctrl::CMTask task = queue.dequeue();
            // StopTask ends the loop and is not itself recorded.
            if (task == QenM5Ctrl::StopTask)
                break;
            served.push_back(task);
        }
    });
    queue.enqueue(QenM5Ctrl::UpdateTask);
    queue.enqueue(QenM5Ctrl::RemoveBoardTask);
    queue.enqueue(QenM5Ctrl::UpdateTask);
    queue.enqueue(QenM5Ctrl::StopTask);
    worker.join();
    QCOMPARE(served, (std::vector<QenM5Ctrl::CMTask>{QenM5Ctrl::UpdateTask,
                                                     QenM5Ctrl::RemoveBoardTask,
                                                     QenM5Ctrl::UpdateTask}));
}

QTEST_GUILESS_MAIN(tst_TaskQueue)
#include "tst_taskqueue.moc"
