/*
 * Converts between Qt text and bytes in the console's OEM code page. Each direction calls the
 * system twice: once to measure the result and once to fill a buffer of exactly that size.
 */
#include "Platform.Console.h"
#include "Windows.Win32.h"

QByteArray EncodeConsoleText(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    const auto *Wide = reinterpret_cast<const wchar_t *>(Text.utf16());
    // With no buffer, the call only returns the byte count needed. When it fails that count is
    // zero, and the result stays empty.
    const int Length = ::WideCharToMultiByte(CP_OEMCP, 0, Wide, static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray Bytes(Length, Qt::Uninitialized);
    ::WideCharToMultiByte(CP_OEMCP, 0, Wide, static_cast<int>(Text.size()), Bytes.data(), Length, nullptr, nullptr);
    return Bytes;
}

QString DecodeConsoleText(const QByteArray &Bytes)
{
    if (Bytes.isEmpty())
        return {};
    // Counts UTF-16 units, so the size of Text matches what the second call writes.
    const int Length = ::MultiByteToWideChar(CP_OEMCP, 0, Bytes.constData(), static_cast<int>(Bytes.size()), nullptr, 0);
    QString Text(Length, Qt::Uninitialized);
    ::MultiByteToWideChar(CP_OEMCP, 0, Bytes.constData(), static_cast<int>(Bytes.size()),
                          reinterpret_cast<wchar_t *>(Text.data()), Length);
    return Text;
}
