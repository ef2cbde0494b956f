/*
 * Converts paths between the form the user writes and the form the Win32 file calls take, and
 * turns system error codes into text; ShownPath strips exactly the prefixes Win32Path adds,
 * sharing the constants below.
 */
#include "Windows.Win32.h"

#include <QDir>

namespace {

const QLatin1String LongPrefix("\\\\?\\"), LongUncPrefix("\\\\?\\UNC\\"), DevicePrefix("\\\\.\\");

} // namespace

QString Win32Path(const QString &Path)
{
    const QString Native = QDir::toNativeSeparators(Path);
    // Paths shorter than MAX_PATH - 12 (248 characters) go unchanged; a 300-character "C:\..."
    // path is cleaned and prefixed.
    if (Native.size() < MAX_PATH - 12 || Native.startsWith(LongPrefix) || Native.startsWith(DevicePrefix))
        return Native;
    const QString Clean = QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(Native)));
    if (Clean.size() >= 3 && Clean[0].isLetter() && Clean[1] == QLatin1Char(':') && Clean[2] == QLatin1Char('\\'))
        return LongPrefix + Clean;
    // "\\server\share\x" becomes "\\?\UNC\server\share\x", its two leading backslashes dropped.
    if (Clean.startsWith(QLatin1String("\\\\")))
        return LongUncPrefix + Clean.mid(2);
    return Native;
}

QString ShownPath(const QString &Path)
{
    if (Path.startsWith(LongUncPrefix))
        return QStringLiteral("\\\\") + Path.mid(LongUncPrefix.size());
    return Path.startsWith(LongPrefix) ? Path.mid(LongPrefix.size()) : Path;
}

QString Win32ErrorText(DWORD ErrorCode)
{
    wchar_t *Buffer = nullptr;
    const DWORD Length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         ErrorCode, 0, reinterpret_cast<wchar_t *>(&Buffer), 0, nullptr);
    // A Length of zero means the system has no text, so the number is shown.
    QString Text = Length ? FromWide(Buffer, Length).trimmed() : QStringLiteral("Error %1").arg(ErrorCode);
    if (Buffer)
        ::LocalFree(Buffer);
    return Text;
}
