#pragma once
// Lets test failures show Qt strings as text rather than as bytes.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &Text, std::ostream *Out) { *Out << '"' << Text.toStdString() << '"'; }
inline void PrintTo(const QStringList &List, std::ostream *Out)
{
    *Out << '{';
    for (qsizetype I = 0; I < List.size(); ++I)
        *Out << (I ? ", " : "") << '"' << List[I].toStdString() << '"';
    *Out << '}';
}
