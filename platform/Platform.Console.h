#pragma once
// Text as console programs write it into a redirected stream: Windows PowerShell writes its
// errors in the console's OEM code page (850, 437, 866 …), not in the ANSI one; elsewhere
// consoles use the locale's encoding.

#include <QByteArray>
#include <QString>

QByteArray EncodeConsoleText(const QString &Text);
QString DecodeConsoleText(const QByteArray &Bytes);
