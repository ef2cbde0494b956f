/*
 * Converts console text to and from bytes in the system's local 8-bit encoding.
 */
#include "Platform.Console.h"

QByteArray EncodeConsoleText(const QString &Text) { return Text.toLocal8Bit(); }

QString DecodeConsoleText(const QByteArray &Bytes) { return QString::fromLocal8Bit(Bytes); }
