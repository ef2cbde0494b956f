/*
 * Measures each queued install folder, and its data folder when one is named, on a worker thread.
 * Results gather in a batch that goes to the user-interface thread through Synchronize after
 * BatchFolders entries or BatchMilliseconds. Stopping the thread drops the folder in progress and
 * any batch not yet handed over.
 */
#include "Pakvista.SizeScan.h"

#include "Platform.Files.h"

#include <QElapsedTimer>

TSizeScan::TSizeScan(QList<TMeasuredSize> Folders, THandOver HandOver)
    : TThread(true), FFolders(std::move(Folders)), FHandOver(std::move(HandOver))
{
}

void TSizeScan::Execute()
{
    QList<TMeasuredSize> Batch;
    QElapsedTimer SinceHandedOver;
    SinceHandedOver.start();
    const auto Stopped = [this] { return Terminated(); };
    for (TMeasuredSize &Folder : FFolders) {
        const std::optional<int64_t> Size = FolderSizeOnDisk(Folder.Folder, Stopped);
        // A measurement cut short by Terminated is not recorded, so no partial size reaches the
        // handler.
        if (Terminated())
            return;
        Folder.Size = Size.value_or(SizeUnknown);
        if (!Folder.DataFolder.isEmpty()) {
            // An app that never ran has no data folder: nothing, not unknown.
            if (EntryKind(Folder.DataFolder) == TEntryKind::None)
                Folder.DataSize = 0;
            else
                Folder.DataSize = FolderSizeOnDisk(Folder.DataFolder, Stopped).value_or(SizeUnknown);
            if (Terminated())
                return;
        }
        Batch.append(Folder);
        if (Batch.size() >= BatchFolders || SinceHandedOver.elapsed() >= BatchMilliseconds) {
            HandOver(Batch);
            SinceHandedOver.restart();
        }
    }
    // Hands over whatever remains after the last full batch; HandOver ignores an empty batch.
    HandOver(Batch);
}

void TSizeScan::HandOver(QList<TMeasuredSize> &Batch)
{
    if (Batch.isEmpty() || Terminated())
        return;
    // The batch is cleared only after Synchronize returns.
    Synchronize([this, &Batch] { FHandOver(Batch); });
    Batch.clear();
}
