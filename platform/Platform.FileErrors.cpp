/*
 * Throws the platform's file refusals as EInOutError with fixed wording, and gathers what a
 * removal left behind into one sentence; each Raise function throws and never returns.
 */
#include "Platform.FileErrors.h"

#include "Platform.Files.h"

namespace {

// Picks the largest unit that divides evenly: 1048576 gives "1 MiB", 2048 gives "2 KiB", 1500
// gives "1500 bytes", and 0 gives "0 MiB".
QString ByteCount(qint64 Bytes)
{
    constexpr qint64 KiB = 1024, MiB = 1024 * 1024;
    if (Bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(Bytes / MiB);
    return Bytes % KiB == 0 ? QStringLiteral("%1 KiB").arg(Bytes / KiB) : QStringLiteral("%1 bytes").arg(Bytes);
}

} // namespace

void RaiseLinkRefused(const QString &FileName)
{
    throw EInOutError(QStringLiteral("\"%1\" is a link, not the file itself; it is not read.").arg(NativePath(FileName)),
                      FileName);
}

void RaiseNotRegularFile(const QString &FileName)
{
    throw EInOutError(QStringLiteral("\"%1\" is not a regular file; it is not read.").arg(NativePath(FileName)), FileName);
}

void RaiseFileTooLarge(const QString &FileName, qint64 SizeLimit)
{
    throw EInOutError(QStringLiteral("\"%1\" is larger than %2, the most such a file may hold; it is not read.")
                          .arg(NativePath(FileName), ByteCount(SizeLimit)),
                      FileName);
}

void RaiseFolderInTheWay(const QString &FileName)
{
    throw EInOutError(QStringLiteral("\"%1\" is a folder where a file is to be made.").arg(NativePath(FileName)), FileName);
}

void TLeftBehind::Add(const QString &Path, const QString &Why)
{
    constexpr qsizetype Named = 3;
    // Every entry is counted, but only the first three are named; the rest show up as a number in
    // Sentence.
    if (FCount++ < Named)
        FFirst.append(QStringLiteral("%1 (%2)").arg(NativePath(Path), Why));
}

QString TLeftBehind::Sentence(const QString &Folder) const
{
    QString Said = QStringLiteral("%1 could not all be removed: ").arg(NativePath(Folder)) + FFirst.join(QStringLiteral(", "));
    // With five entries added, three are named and " and 2 more" follows.
    if (FCount > FFirst.size())
        Said += QStringLiteral(" and %1 more").arg(FCount - FFirst.size());
    return Said + QLatin1Char('.');
}
