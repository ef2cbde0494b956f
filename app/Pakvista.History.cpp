#include "Pakvista.History.h"

#include "Platform.Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

// The keys of a line, each with the field it fills.
struct THistoryKey
{
    const char *Key;
    QString THistoryEntry::*Field;
};
const THistoryKey HistoryKeys[] = {
    {"action", &THistoryEntry::Action},     {"outcome", &THistoryEntry::Outcome}, {"name", &THistoryEntry::Name},
    {"fullName", &THistoryEntry::FullName}, {"version", &THistoryEntry::Version}, {"detail", &THistoryEntry::Detail},
};

QString TimeText(qint64 Time) { return QDateTime::fromMSecsSinceEpoch(Time, Qt::UTC).toString(Qt::ISODateWithMs); }

// "2026-12-15T00:30:00.123Z" as milliseconds since 1970; what Qt writes, read without its general
// parser (a long history is read line by line when its window opens). -1 for anything else.
qint64 ParseTime(const QString &Text)
{
    static const QLatin1String Shape("0000-00-00T00:00:00.000Z");
    if (Text.size() != Shape.size())
        return -1;
    auto Number = [&](qsizetype From, qsizetype Digits) {
        int Value = 0;
        for (qsizetype I = From; I < From + Digits; ++I) {
            const char16_t C = Text[I].unicode();
            if (C < u'0' || C > u'9')
                return -1;
            Value = Value * 10 + (C - u'0');
        }
        return Value;
    };
    for (const qsizetype At : {4, 7, 10, 13, 16, 19, 23})
        if (Text[At] != QLatin1Char(Shape[At]))
            return -1;
    const QDate Day(Number(0, 4), Number(5, 2), Number(8, 2));
    const QTime Time(Number(11, 2), Number(14, 2), Number(17, 2), Number(20, 3));
    if (!Day.isValid() || !Time.isValid())
        return -1;
    return QDateTime(Day, Time, Qt::UTC).toMSecsSinceEpoch();
}

QString Folder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pakvista"); }

// The entries of one file, oldest first.
void ReadEntries(const QString &FileName, QList<THistoryEntry> &Entries, QString *Problem)
{
    if (EntryKind(FileName) == TEntryKind::None)
        return;
    QByteArray Bytes;
    try {
        Bytes = ReadFileBytes(FileName, -1, 4 * HistoryRotateSize, TLinks::Refuse);
    } catch (const EInOutError &E) {
        if (Problem)
            *Problem = E.Message;
        return;
    }
    THistoryEntry Entry;
    for (qsizetype Start = 0; Start < Bytes.size();) {
        qsizetype End = Bytes.indexOf('\n', Start);
        if (End < 0)
            End = Bytes.size();
        if (End > Start && ParseHistoryLine(QByteArrayView(Bytes).sliced(Start, End - Start), Entry))
            Entries.append(Entry);
        Start = End + 1;
    }
}

// Whether the file's last line lacks its break (a write that a crash cut short).
bool EndsTorn(const QString &FileName)
{
    if (EntryKind(FileName) != TEntryKind::File)
        return false;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly) || File.size() == 0 || !File.seek(File.size() - 1))
        return false;
    char Last = 0;
    return File.getChar(&Last) && Last != '\n';
}

} // namespace

QString HistoryFileName() { return Folder() + QStringLiteral("/history.jsonl"); }
QString OlderHistoryFileName() { return Folder() + QStringLiteral("/history.1.jsonl"); }

QString HistoryLine(const THistoryEntry &Entry)
{
    QJsonObject Object;
    Object.insert(QStringLiteral("time"), TimeText(Entry.Time));
    for (const THistoryKey &Key : HistoryKeys)
        if (!(Entry.*Key.Field).isEmpty())
            Object.insert(QLatin1String(Key.Key), Entry.*Key.Field);
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

bool ParseHistoryLine(QByteArrayView Line, THistoryEntry &Entry)
{
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(QByteArray::fromRawData(Line.data(), Line.size()), &Error);
    if (Error.error != QJsonParseError::NoError || !Document.isObject())
        return false;
    const QJsonObject Object = Document.object();
    const qint64 Time = ParseTime(Object.value(QStringLiteral("time")).toString());
    if (Time < 0 || !Object.value(QStringLiteral("action")).isString())
        return false;
    Entry = THistoryEntry();
    Entry.Time = Time;
    for (const THistoryKey &Key : HistoryKeys)
        Entry.*Key.Field = Object.value(QLatin1String(Key.Key)).toString();
    return true;
}

void RecordHistory(THistoryEntry Entry, QString *Problem)
{
    if (Entry.Time == 0)
        Entry.Time = DateTimeToUnixMSecs(Now());
    QByteArray Line = HistoryLine(Entry).toUtf8() + '\n';
    const QString FileName = HistoryFileName();
    try {
        // A line torn by a crash keeps to itself: the new one starts on a line of its own.
        if (EndsTorn(FileName))
            Line.prepend('\n');
        QDir().mkpath(Folder());
        // Grown past its size: it becomes the older file, and a new one starts. Only a file is
        // moved; whatever else stands there is refused by the append below.
        if (EntryKind(FileName) == TEntryKind::File && QFileInfo(FileName).size() + Line.size() > HistoryRotateSize) {
            RemoveStaleEntry(OlderHistoryFileName());
            MoveFileAside(FileName, OlderHistoryFileName());
        }
        AppendToFile(FileName, Line);
    } catch (const EInOutError &E) {
        if (Problem)
            *Problem = QStringLiteral("The history is not kept: %1").arg(E.Message);
    }
}

void NoteHistory(const THistoryEntry &Entry)
{
    QString Problem;
    RecordHistory(Entry, &Problem);
    if (!Problem.isEmpty())
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(Problem));
}

QList<THistoryEntry> ReadHistory(QString *Problem)
{
    QList<THistoryEntry> Entries;
    ReadEntries(OlderHistoryFileName(), Entries, Problem);
    ReadEntries(HistoryFileName(), Entries, Problem);
    std::reverse(Entries.begin(), Entries.end());
    return Entries;
}

QString HistoryText(const THistoryEntry &Entry)
{
    QString Text = QDateTime::fromMSecsSinceEpoch(Entry.Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   + QStringLiteral("  ") + Entry.Action + QStringLiteral(" ") + Entry.Outcome;
    if (!Entry.Name.isEmpty())
        Text += QStringLiteral("  ") + Entry.Name + (Entry.Version.isEmpty() ? QString() : QStringLiteral(" ") + Entry.Version);
    if (!Entry.FullName.isEmpty())
        Text += QStringLiteral(" (") + Entry.FullName + QLatin1Char(')');
    if (!Entry.Detail.isEmpty())
        Text += QStringLiteral(" \u2014 ") + QString(Entry.Detail).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}
