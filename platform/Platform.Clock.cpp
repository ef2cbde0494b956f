/*
 * Keeps one replaceable clock behind a mutex and converts Unix milliseconds to and from TDateTime,
 * a day count from local midnight of day zero; Now uses the installed function when one is set.
 */
#include "Platform.Clock.h"

#include <QDateTime>

#include <cmath>
#include <mutex>

namespace {

// Held while the installed clock runs, so that function must not call Now or SetClock: the mutex
// is not recursive.
std::mutex ClockLock;
std::function<TDateTime()> Clock;

const QDateTime &Epoch()
{
    static const QDateTime Day0(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    return Day0;
}

TDateTime SystemNow() { return static_cast<double>(Epoch().msecsTo(QDateTime::currentDateTime())) * OneMillisecond; }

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

TDateTime DateTimeFromUnixMSecs(qint64 MSecs)
{
    return static_cast<double>(Epoch().msecsTo(QDateTime::fromMSecsSinceEpoch(MSecs).toLocalTime())) * OneMillisecond;
}

qint64 DateTimeToUnixMSecs(TDateTime Value)
{
    return Epoch().addMSecs(static_cast<qint64>(std::llround(Value / OneMillisecond))).toMSecsSinceEpoch();
}
