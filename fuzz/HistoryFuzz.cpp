// The history file, whatever it holds: the input read as the file (its lines, torn or not
// entries at all) never crashes the reading and takes time in proportion to it; and an entry
// made of the input's bytes, written as its line and recorded, reads back as it was.

#include "FuzzSupport.h"
#include "Pakvista.History.h"

#include <QDir>
#include <QFileInfo>

namespace {

QTemporaryDir &Data()
{
    static QTemporaryDir Folder;
    return Folder;
}

// The input's parts between zero bytes, as text.
QStringList Parts(const QByteArray &Bytes)
{
    QStringList Texts;
    for (const QByteArray &Part : Bytes.split('\0'))
        Texts.append(QString::fromUtf8(Part));
    return Texts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data().path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Bytes, size_t Size)
{
    const QByteArray Input = InputBytes(Bytes, Size);
    const QString File = HistoryFileName();
    QDir().mkpath(QFileInfo(File).absolutePath());

    // The input as the history file: read whole, every entry shown as the window shows it.
    QFile::remove(File);
    {
        QFile Out(File);
        if (Out.open(QIODevice::WriteOnly))
            Out.write(Input);
    }
    QString Problem;
    for (const THistoryEntry &Entry : ReadHistory(&Problem))
        Check(!HistoryText(Entry).isNull(), "an entry read shows as text");
    Check(Problem.isEmpty(), "a file of the history's size is read");

    // An entry of the input's parts: its line reads back as it was written, and so does the
    // entry recorded (its reason cut where it is longer than a line keeps).
    const QStringList Texts = Parts(Input);
    qint64 Time = 1;
    for (int I = 0; I < 6 && I < Input.size(); ++I)
        Time = Time * 256 + static_cast<uint8_t>(Input[I]);
    constexpr qint64 LastMillisecondOf9999 = 253402300799999;
    THistoryEntry Entry{.Time = 1 + Time % LastMillisecondOf9999,
                        .Action = Texts.value(0).isEmpty() ? QStringLiteral("removal") : Texts.value(0),
                        .Outcome = Texts.value(1),
                        .Name = Texts.value(2),
                        .FullName = Texts.value(3),
                        .Version = Texts.value(4),
                        .Detail = Texts.value(5),
                        .InstallLocation = Texts.value(6),
                        .FamilyName = Texts.value(7)};
    const QByteArray Line = HistoryLine(Entry).toUtf8();
    Check(!Line.contains('\n'), "an entry is one line");
    THistoryEntry Back;
    Check(ParseHistoryLine(Line, Back) && Back == Entry, "a line reads back as it was written");

    QFile::remove(File);
    RecordHistory(Entry, &Problem);
    Check(Problem.isEmpty(), "an entry is recorded");
    if (Entry.Detail.size() > HistoryDetailLimit)
        Entry.Detail = Entry.Detail.left(HistoryDetailLimit - 1) + QChar(0x2026);
    const QList<THistoryEntry> Read = ReadHistory();
    Check(Read.size() == 1 && Read.first() == Entry, "a recorded entry reads back");
    return 0;
}
