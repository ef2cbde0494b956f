#include "Pakvista.History.h"

#include "Platform.Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <QMutex>
#include <QSet>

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
    {"action", &THistoryEntry::Action},
    {"outcome", &THistoryEntry::Outcome},
    {"name", &THistoryEntry::Name},
    {"fullName", &THistoryEntry::FullName},
    {"version", &THistoryEntry::Version},
    {"detail", &THistoryEntry::Detail},
    {"installLocation", &THistoryEntry::InstallLocation},
    {"familyName", &THistoryEntry::FamilyName},
    {"signatureKind", &THistoryEntry::SignatureKind},
};

// How long a program waits for another's turn at the files: a turn is one short append (or a
// read of the files), so this is only reached when something holds the lock for good.
constexpr int32_t TurnTimeLimit = 10000, TurnStep = 5; // milliseconds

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

// The entries of one file, oldest first; why it could not be read goes to Problems.
void ReadEntries(const QString &FileName, QList<THistoryEntry> &Entries, QStringList &Problems)
{
    if (EntryKind(FileName) == TEntryKind::None)
        return;
    QByteArray Bytes;
    try {
        Bytes = ReadFileBytes(FileName, -1, HistoryReadLimit, TLinks::Refuse);
    } catch (const EInOutError &E) {
        Problems.append(E.Message);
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

QString LockFileName() { return Folder() + QStringLiteral("/history.lock"); }

// Takes this program's turn at the files; whether it has it. A lock that cannot be had (a
// folder in its place, another program that never lets go) does not stop the history: the
// caller goes on without its turn, and Problem says why.
bool TakeTurn(TFileLock &Turn, QString &Problem)
{
    try {
        if (Turn.Acquire(TurnTimeLimit, TurnStep) == TFileLock::TResult::Locked)
            return true;
        Problem = QStringLiteral("another program has held \"%1\" for over %2 seconds")
                      .arg(NativePath(LockFileName()))
                      .arg(TurnTimeLimit / 1000);
    } catch (const EInOutError &E) {
        Problem = E.Message;
    }
    return false;
}

// Moves the current file aside, each older one a place further; the oldest goes. Only regular
// files are moved or removed: anything else in one of the places (a folder, a link) stops the
// move, and the reason is returned; empty when the move was made.
QString MoveAside()
{
    for (int Number = 1; Number <= HistoryOlderFiles; ++Number) {
        const QString Older = OlderHistoryFileName(Number);
        if (const TEntryKind Kind = EntryKind(Older); Kind != TEntryKind::None && Kind != TEntryKind::File)
            return QStringLiteral("\"%1\" is not a file, so older entries cannot be moved there").arg(NativePath(Older));
    }
    try {
        RemoveStaleEntry(OlderHistoryFileName(HistoryOlderFiles));
    } catch (const EInOutError &E) {
        return E.Message;
    }
    try {
        for (int Number = HistoryOlderFiles; Number >= 1; --Number) {
            const QString From = Number == 1 ? HistoryFileName() : OlderHistoryFileName(Number - 1);
            if (EntryKind(From) == TEntryKind::File)
                MoveFileAside(From, OlderHistoryFileName(Number));
        }
    } catch (const EInOutError &E) {
        return E.Message;
    }
    return {};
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
QString OlderHistoryFileName(int Number) { return Folder() + QStringLiteral("/history.%1.jsonl").arg(Number); }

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
    if (Entry.Detail.size() > HistoryDetailLimit)
        Entry.Detail = Entry.Detail.left(HistoryDetailLimit - 1) + QChar(0x2026);
    QByteArray Line = HistoryLine(Entry).toUtf8() + '\n';
    const QString FileName = HistoryFileName();
    QString Kept; // what went wrong while the entry was kept all the same
    try {
        QDir().mkpath(Folder());
        TFileLock Turn(LockFileName());
        if (!TakeTurn(Turn, Kept))
            Kept = QStringLiteral("it was written without its turn: ") + Kept;
        // A line torn by a crash keeps to itself: the new one starts on a line of its own.
        if (EndsTorn(FileName))
            Line.prepend('\n');
        // Grown past its size: it moves aside, and a new one starts. When it cannot move, it
        // grows on rather than lose what is recorded.
        if (Kept.isEmpty() && EntryKind(FileName) == TEntryKind::File
            && QFileInfo(FileName).size() + Line.size() > HistoryRotateSize)
            if (const QString Why = MoveAside(); !Why.isEmpty())
                Kept = Why + QStringLiteral("; it goes on in \"%1\", which grows past its size").arg(NativePath(FileName));
        AppendToFile(FileName, Line);
    } catch (const EInOutError &E) {
        if (Problem)
            *Problem = QStringLiteral("The history is not kept: %1").arg(E.Message);
        return;
    }
    if (Problem && !Kept.isEmpty())
        *Problem = QStringLiteral("The history is kept, but %1.").arg(Kept);
}

namespace {

QMutex ToldMutex;
QSet<QString> Told;                                   // the problems told in this run of the program
std::function<void(const QString &Problem)> Listener; // who tells the user

} // namespace

void SetHistoryProblemListener(std::function<void(const QString &Problem)> NewListener)
{
    const QMutexLocker Lock(&ToldMutex);
    Listener = std::move(NewListener);
}

void NoteHistory(const THistoryEntry &Entry)
{
    QString Problem;
    RecordHistory(Entry, &Problem);
    if (Problem.isEmpty())
        return;
    std::fprintf(stderr, "pakvista: %s\n", qPrintable(Problem));
    std::function<void(const QString &)> Tell;
    {
        const QMutexLocker Lock(&ToldMutex);
        if (!Listener || Told.contains(Problem))
            return;
        Told.insert(Problem);
        Tell = Listener;
    }
    Tell(Problem);
}

QList<THistoryEntry> ReadHistory(QString *Problem)
{
    QList<THistoryEntry> Entries;
    QStringList Problems;
    // While it is read, no program moves a file aside under it; without a turn the files are
    // read all the same.
    TFileLock Turn(LockFileName());
    if (QString NoTurn; EntryKind(Folder()) == TEntryKind::Folder)
        TakeTurn(Turn, NoTurn);
    for (int Number = HistoryOlderFiles; Number >= 1; --Number)
        ReadEntries(OlderHistoryFileName(Number), Entries, Problems);
    ReadEntries(HistoryFileName(), Entries, Problems);
    std::reverse(Entries.begin(), Entries.end());
    if (Problem)
        *Problem = Problems.join(QLatin1Char('\n'));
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
