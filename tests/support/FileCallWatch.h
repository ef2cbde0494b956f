#pragma once
// Watches, and bends, the calls to the system that the platform's file code makes on this thread
// while the object lives: the test program's own definitions stand in front of the system's (on
// Linux the C library's functions, on Windows the program's import table), and pass every call
// on unless the watch asks otherwise. One watch at a time.

#include <QString>
#include <QStringList>

class TFileCallWatch
{
public:
    TFileCallWatch();
    ~TFileCallWatch();
    TFileCallWatch(const TFileCallWatch &) = delete;
    TFileCallWatch &operator=(const TFileCallWatch &) = delete;

    // The files flushed to the disk (fsync, FlushFileBuffers), in order, each by the name it had
    // when it was flushed.
    QStringList Flushed() const { return FFlushed; }

    // From now on each write to a file takes nothing and reports no error, as a system may do;
    // after a hundred of them in a row one fails, so a caller that would never give up still ends.
    void MakeWritesTakeNothing() { FWritesTakeNothing = true; }
    int WritesTaken() const { return FWrites; }
    static constexpr int WritesBeforeFailing = 100;

    // What the stand-ins in front of the system call.
    void NoteFlushed(const QString &Path) { FFlushed.append(Path); }
    // Whether the write is to take nothing; false for one that fails instead.
    bool TakeNothing(bool &Fail)
    {
        Fail = FWritesTakeNothing && ++FWrites > WritesBeforeFailing;
        return FWritesTakeNothing && !Fail;
    }

private:
    QStringList FFlushed;
    bool FWritesTakeNothing = false;
    int FWrites = 0;
};
