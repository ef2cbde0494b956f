#pragma once
// The size of every install folder, measured on a thread of its own and handed to the
// user-interface thread in small batches, so a window never waits for the disk.

#include "Tesk.UWP.h"
#include "Toolkit.Threads.h"

#include <QList>
#include <QString>

#include <functional>

// One folder to measure: the package's place in the list it came from, its install folder and,
// once measured, its size (SizeUnknown when it could not be read).
struct TMeasuredSize
{
    int32_t Index = -1;
    QString Folder;
    int64_t Size = SizeNotMeasured;
    // The package's own data, measured the same way (0 when there is none).
    QString DataFolder;
    int64_t DataSize = SizeNotMeasured;
};

class TSizeScan : public TThread
{
public:
    // HandOver runs on the user-interface thread with each batch measured.
    using THandOver = std::function<void(const QList<TMeasuredSize> &Batch)>;
    TSizeScan(QList<TMeasuredSize> Folders, THandOver HandOver);

    // A batch goes after this many folders or this long, whichever comes first.
    static constexpr qsizetype BatchFolders = 64;
    static constexpr qint64 BatchMilliseconds = 100;

protected:
    void Execute() override;

private:
    void HandOver(QList<TMeasuredSize> &Batch);

    QList<TMeasuredSize> FFolders;
    THandOver FHandOver;
};
