#pragma once

// Needs Qt5::CorePrivate: the signal-spy hooks of Qt's meta-object system.
#include <QtCore/private/qmetaobject_p.h>
#include <QtCore/private/qobject_p.h>

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QObject>

#include <functional>

// Records, while it exists, every slot that a signal runs through a
// connection made by signature (SIGNAL/SLOT) or to a slot of the receiver's
// meta-object, in the order they run: the class of the receiver and the
// slot's signature. Connections to functions and lambdas are not seen.
// onCall runs as each slot is about to start. It also records every signal
// emitted, connected or not, however it is connected: the sender and the
// signal's signature (in emitted; onSignal runs as each is emitted). One
// recorder at a time.
class SlotCallRecorder
{
public:
    struct Call
    {
        QObject *receiver = nullptr;
        QByteArray className;
        QByteArray signature;
    };

    SlotCallRecorder()
    {
        current() = this;
        callbacks.slot_begin_callback = &slotBegins;
        callbacks.signal_begin_callback = &signalBegins;
        qt_register_signal_spy_callbacks(&callbacks);
    }
    ~SlotCallRecorder()
    {
        qt_register_signal_spy_callbacks(nullptr);
        current() = nullptr;
    }

    SlotCallRecorder(const SlotCallRecorder &) = delete;
    SlotCallRecorder &operator=(const SlotCallRecorder &) = delete;

    QList<Call> calls;
    std::function<void(const Call &)> onCall;
    // For a signal, receiver is the sender.
    QList<Call> emitted;
    std::function<void(const Call &)> onSignal;

    // "Class::signature" of every call, in order.
    QList<QByteArray> names() const
    {
        QList<QByteArray> result;
        for (const Call &call : calls)
            result << call.className + "::" + call.signature;
        return result;
    }

private:
    static SlotCallRecorder *&current()
    {
        static SlotCallRecorder *recorder = nullptr;
        return recorder;
    }

    static void slotBegins(QObject *receiver, int methodIndex, void **)
    {
        if (receiver)
            record(&SlotCallRecorder::calls, &SlotCallRecorder::onCall, receiver,
                   receiver->metaObject()->method(methodIndex));
    }

    static void signalBegins(QObject *sender, int signalIndex, void **)
    {
        if (sender)
            record(&SlotCallRecorder::emitted, &SlotCallRecorder::onSignal, sender,
                   QMetaObjectPrivate::signal(sender->metaObject(), signalIndex));
    }

    static void record(QList<Call> SlotCallRecorder::*list, std::function<void(const Call &)> SlotCallRecorder::*hook,
                       QObject *object, const QMetaMethod &method)
    {
        SlotCallRecorder *recorder = current();
        if (!recorder)
            return;
        Call call;
        call.receiver = object;
        call.className = object->metaObject()->className();
        call.signature = method.methodSignature();
        (recorder->*list) << call;
        if (recorder->*hook)
            (recorder->*hook)(call);
    }

    QSignalSpyCallbackSet callbacks = {nullptr, nullptr, nullptr, nullptr};
};
