#include "Platform.Clock.h"

#include <QDateTime>

#include <mutex>

namespace {

std::mutex ClockLock;
std::function<TDateTime()> Clock;

TDateTime SystemNow()
{
    static const QDateTime Epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    const QDateTime Current = QDateTime::currentDateTime();
    return static_cast<double>(Epoch.msecsTo(Current)) * OneMillisecond;
}

} // namespace

TDateTime Now()
{
    std::lock_guard Guard(ClockLock);
    return Clock ? Clock() : SystemNow();
}

void SetClock(std::function<TDateTime()> AClock)
{
    std::lock_guard Guard(ClockLock);
    Clock = std::move(AClock);
}
