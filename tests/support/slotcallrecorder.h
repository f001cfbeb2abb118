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
        SlotCallRecorder *recorder = current();
        if (!recorder || !receiver)
            return;
        Call call;
        call.receiver = receiver;
        call.className = receiver->metaObject()->className();
        call.signature = receiver->metaObject()->method(methodIndex).methodSignature();
        recorder->calls << call;
        if (recorder->onCall)
            recorder->onCall(call);
    }

    static void signalBegins(QObject *sender, int signalIndex, void **)
    {
        SlotCallRecorder *recorder = current();
        if (!recorder || !sender)
            return;
        Call call;
        call.receiver = sender;
        call.className = sender->metaObject()->className();
        call.signature = QMetaObjectPrivate::signal(sender->metaObject(), signalIndex).methodSignature();
        recorder->emitted << call;
        if (recorder->onSignal)
            recorder->onSignal(call);
    }

    QSignalSpyCallbackSet callbacks = {nullptr, nullptr, nullptr, nullptr};
};
