#pragma once
// The refusals of the file functions, in the same words on every system. For the platform's own
// files only.

#include "Platform.Exceptions.h"

#include <QString>
#include <QStringList>

// "\"F\" is a link, not the file itself; it is not read."
[[noreturn]] void RaiseLinkRefused(const QString &FileName);
// "\"F\" is not a regular file; it is not read."
[[noreturn]] void RaiseNotRegularFile(const QString &FileName);
// "\"F\" is larger than L, the most such a file may hold; it is not read."
[[noreturn]] void RaiseFileTooLarge(const QString &FileName, qint64 SizeLimit);
// "\"F\" is a folder where a file is to be made."
[[noreturn]] void RaiseFolderInTheWay(const QString &FileName);

// What a removal could not take: how many entries, the first few by name with the system's
// reason, said in one sentence.
class TLeftBehind
{
public:
    void Add(const QString &Path, const QString &Why);
    bool Empty() const { return FCount == 0; }
    qsizetype Count() const { return FCount; }
    // "F could not all be removed: A (why), B (why), C (why) and N more."
    QString Sentence(const QString &Folder) const;

private:
    qsizetype FCount = 0;
    QStringList FFirst;
};
