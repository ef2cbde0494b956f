#pragma once
// What this process holds in memory now, and the most it has held, for the benchmarks' counters.

#include <QFile>

#include <sys/resource.h>

inline double ResidentMegabytes()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

inline double PeakResidentMegabytes()
{
    struct rusage Usage
    {
    };
    ::getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss / 1024.0;
}
