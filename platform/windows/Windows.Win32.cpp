#include "Windows.Win32.h"

QString Win32ErrorText(DWORD ErrorCode)
{
    wchar_t *Buffer = nullptr;
    const DWORD Length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         ErrorCode, 0, reinterpret_cast<wchar_t *>(&Buffer), 0, nullptr);
    QString Text = Length ? FromWide(Buffer, Length).trimmed() : QStringLiteral("Error %1").arg(ErrorCode);
    if (Buffer)
        ::LocalFree(Buffer);
    return Text;
}
