#pragma once
// Helpers for tests that need the window toolkit: the application objects come from the test
// program's main; these wait on the event loop.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QSet>
#include <QThread>

#include <functional>

#include "Toolkit.Threads.h"

// Runs the event loop until Condition holds or the deadline passes; returns Condition.
inline bool WaitUntil(const std::function<bool()> &Condition, int Milliseconds = 5000)
{
    const QDeadlineTimer Deadline(Milliseconds);
    while (!Condition()) {
        if (Deadline.hasExpired())
            return false;
        CheckSynchronize();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for a while.
inline void Pump(int Milliseconds)
{
    WaitUntil([] { return false; }, Milliseconds);
}

// Delivers what is already queued: the paints a change asked for among it.
inline void DeliverQueuedEvents()
{
    CheckSynchronize();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the paint events of one widget, or of every widget while it watches none, and keeps
// which widgets have painted.
struct TPaintCounter : QObject
{
    TPaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    void Watch(QObject *Widget)
    {
        Target = Widget;
        Paints = 0;
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Paint)
            return false;
        Painted.insert(Watched);
        Paints += !Target || Watched == Target;
        return false;
    }
    // Whether every one of Widgets has painted since the counter began.
    bool AllPainted(std::initializer_list<const QObject *> Widgets) const
    {
        for (const QObject *Widget : Widgets)
            if (!Painted.contains(Widget))
                return false;
        return true;
    }
    QObject *Target = nullptr;
    int Paints = 0;
    QSet<const QObject *> Painted;
};
