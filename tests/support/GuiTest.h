#pragma once
// Helpers for tests that need the window toolkit: the application objects come from the test
// program's main; these wait on the event loop.

#include <QCoreApplication>
#include <QEvent>
#include <QDeadlineTimer>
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

// Counts the paint events of one widget, or of every widget while it watches none.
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
        Paints += Event->type() == QEvent::Paint && (!Target || Watched == Target);
        return false;
    }
    QObject *Target = nullptr;
    int Paints = 0;
};
