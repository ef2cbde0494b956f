// The settings file, whatever it holds and whatever stands at its name: its first byte picks what
// the rest of the input is planted as (a file, a link to one, a link to nothing, a FIFO, a
// folder). Reading never hangs and never takes more than a file's settings; what is read is of
// its kinds; a save never writes through a link, and what it wrote reads back.

#include "FuzzSupport.h"
#include "Pakvista.Settings.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QTemporaryDir &Configuration()
{
    static QTemporaryDir Folder;
    return Folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Configuration().path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input = InputBytes(Data, Size);
    const int Kind = Input.isEmpty() ? 0 : static_cast<uint8_t>(Input[0]) % 5;
    const QByteArray Bytes = Input.mid(1);
    const QString File = ArrangementFileName(), Elsewhere = Configuration().filePath(QStringLiteral("elsewhere.ini"));
    QDir().mkpath(QFileInfo(File).absolutePath());
    QDir(File).removeRecursively();
    QFile::remove(File);
    QFile::remove(Elsewhere);
    auto Write = [&](const QString &Name) {
        QFile Out(Name);
        if (Out.open(QIODevice::WriteOnly))
            Out.write(Bytes);
    };
    switch (Kind) {
    case 0:
        Write(File);
        break;
    case 1:
        Write(Elsewhere);
        QFile::link(Elsewhere, File);
        break;
    case 2:
        QFile::link(Elsewhere, File);
        break;
    case 3:
        ::mkfifo(QFile::encodeName(File).constData(), 0600);
        break;
    case 4:
        QDir().mkpath(File);
        break;
    }
    QString Problem;
    const std::optional<TWindowArrangement> Read = LoadArrangement(&Problem);
    LoadHideFrameworks();
    Check(Kind == 0 || !Read, "only a regular file is read");
    if (Read)
        Check(Read->Geometry.width() > 0 && Read->Geometry.height() > 0 && Read->DetailsWidth >= 0,
              "what is read is of its kinds");

    const TWindowArrangement Saved{QRect(7, 8, 640, 480), true, 250};
    QString NotWritten;
    SaveArrangement(Saved, &NotWritten);
    Check((Kind == 0 || Kind == 3 || Kind == 4) || !NotWritten.isEmpty(), "a link in the file's place is not written through");
    Check(Kind != 2 || !QFileInfo::exists(Elsewhere), "a link's target is never made");
    Check(Kind != 1 || QFile(Elsewhere).size() == Bytes.size(), "a link's target keeps its bytes");
    if (Kind == 0) {
        const std::optional<TWindowArrangement> Back = LoadArrangement();
        Check(Back && Back->Geometry == Saved.Geometry && Back->Maximized && Back->DetailsWidth == 250, "a save reads back");
    }
    return 0;
}
