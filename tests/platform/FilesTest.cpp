/*
 * Tests the platform file layer. It covers how text files are loaded by byte-order mark and line
 * break and saved as CR LF in a chosen encoding, how files are written anew or appended without
 * going through links or leaving temporaries, and what a failing or size-limited write reports and
 * leaves behind. It also covers long paths, open handle counts, whether a path lies inside a
 * folder, folder removal and size, the file lock, deletion, existence and the program's rounding
 * helpers. Each test works in its own QTemporaryDir; links, FIFOs, Unix modes, process limits and
 * the watch over file calls come from test helpers, and a check needing something the system
 * cannot do skips or returns early.
 */
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Math.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileCallWatch.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Every call writes the same text.txt in the folder and truncates what an earlier call left, so
// one folder serves a whole table of cases.
QString WriteBytes(const QTemporaryDir &Dir, const QByteArray &Bytes)
{
    const QString FileName = Dir.filePath(QStringLiteral("text.txt"));
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
    return FileName;
}

// Adds the little-endian mark FF FE and follows each ASCII byte with a zero high byte, which is
// valid UTF-16 only for ASCII input.
QByteArray Utf16LE(const char *Ascii)
{
    QByteArray Bytes("\xFF\xFE", 2);
    for (const char *C = Ascii; *C; ++C)
        Bytes.append(*C).append('\0');
    return Bytes;
}

// Works like Utf16LE but with the big-endian mark FE FF and the zero byte placed first.
QByteArray Utf16BE(const char *Ascii)
{
    QByteArray Bytes("\xFE\xFF", 2);
    for (const char *C = Ascii; *C; ++C)
        Bytes.append('\0').append(*C);
    return Bytes;
}

} // namespace

TEST(LoadStringsFromFile, PicksTheEncodingByMarkAndCutsAtEveryKindOfBreak)
{
    struct Case { const char *What; QByteArray Bytes; QStringList Lines; };
    // The cases cover each mark; CR LF, lone LF and lone CR breaks; empty lines in the middle; and
    // the rule that one break at the end only closes the last line while each further break adds
    // an empty line. A file with nothing, or with only a mark, gives no lines.
    const Case Cases[] = {
        {"UTF-16 LE, CR LF", Utf16LE("a\r\nb\r\n"), {"a", "b"}},
        {"UTF-16 BE, LF", Utf16BE("a\nb"), {"a", "b"}},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF\xC3\xA4\r\nx", 8), {QString::fromUtf8("\xC3\xA4"), "x"}},
        {"no mark", QByteArray("plain\rtext\r"), {"plain", "text"}},
        {"empty lines inside stay", QByteArray("a\r\n\r\n\r\nb"), {"a", "", "", "b"}},
        {"one break at the end adds no line", QByteArray("a\n"), {"a"}},
        {"two breaks at the end add one", QByteArray("a\n\n"), {"a", ""}},
        {"nothing at all", QByteArray(), {}},
        {"only a mark", QByteArray("\xFF\xFE", 2), {}},
    };
    QTemporaryDir Dir;
    for (const Case &C : Cases)
        EXPECT_EQ(LoadStringsFromFile(WriteBytes(Dir, C.Bytes)), C.Lines) << C.What;
}

TEST(LoadStringsFromFile, SurvivesGarbageAndVeryLongLines)
{
    QTemporaryDir Dir;
    QByteArray Garbage;
    // 7919 is odd, so the low byte of I * 7919 runs through all 256 values in every 256 steps.
    for (int I = 0; I < 4096; ++I)
        Garbage.append(static_cast<char>((I * 7919) & 0xFF));
    // Only the absence of an exception is required; which lines come out is left open.
    EXPECT_NO_THROW(LoadStringsFromFile(WriteBytes(Dir, Garbage)));

    // A 100000-character line followed by CR LF and a short line must come back as exactly two
    // lines, with the long one whole.
    const QByteArray Long = QByteArray(100000, 'x') + "\r\nName : y";
    const QStringList Lines = LoadStringsFromFile(WriteBytes(Dir, Long));
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_EQ(Lines[0].size(), 100000);
}

TEST(Files, SaveWritesCrLfInTheChosenEncodingAndLoadsBack)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("out.txt"));
    // TEncoding::Unicode writes UTF-16 little-endian with its mark, and every line, the last
    // included, ends in CR LF.
    SaveStringsToFile(FileName, {"a", "b"}, TEncoding::Unicode);
    EXPECT_EQ(ReadFileBytes(FileName), Utf16LE("a\r\nb\r\n"));
    EXPECT_EQ(LoadStringsFromFile(FileName), QStringList({"a", "b"}));

    // UTF-8 carries a non-ASCII character through save and load unchanged.
    SaveStringsToFile(FileName, {"\u00e4"}, TEncoding::UTF8);
    EXPECT_EQ(LoadStringsFromFile(FileName), QStringList({"\u00e4"}));
}

TEST(Files, AFailedSaveLeavesWhatWasThere)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("list.txt"));
    QFile Mine(FileName);
    ASSERT_TRUE(Mine.open(QIODevice::WriteOnly));
    Mine.write("my notes\n");
    Mine.close();

    // The system allows files of at most 256 bytes for a moment: the save fails half-way.
    QString Said;
    {
        // The limit lasts only for this block; if the system cannot set it, the test is skipped
        // before any save.
        const TProcessLimit Small(TProcessLimit::TKind::FileSize, 256);
        if (!Small.Active())
            GTEST_SKIP() << "this system cannot limit the size of the files a process writes";
        try {
            // 100 lines of 26 characters plus CR LF, in UTF-16 with its mark, come to 5602 bytes,
            // far past the 256 allowed, so the write fails partway.
            SaveStringsToFile(FileName, QStringList(100, QStringLiteral("a line of the package list")), TEncoding::Unicode);
        } catch (const EInOutError &E) {
            Said = E.Message;
        }
    }
    // The system's own reason, as for a full disk, never "Unknown error".
    EXPECT_EQ(Said, QStringLiteral("Cannot save \"%1\": %2").arg(FileName, QString::fromLocal8Bit(std::strerror(EFBIG))));

    // The earlier content survives, and only list.txt remains in the folder.
    ASSERT_TRUE(Mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(Mine.readAll(), QByteArray("my notes\n"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"list.txt"})); // nothing half-written beside it
}

TEST(Files, AFileMadeAnewReplacesWhatStoodThereWithoutGoingThroughIt)
{
    // Whatever is planted at the name (a link to another file, a FIFO, an old file) is replaced;
    // the link's target keeps its bytes and nothing blocks on the FIFO.
    QTemporaryDir Dir;
    const QString Bait = Dir.filePath(QStringLiteral("bait.txt"));
    QFile File(Bait);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("the user's own");
    File.close();
    struct Case { const char *What; std::function<void(const QString &)> Plant; };
    const Case Cases[] = {
        {"nothing", [](const QString &) {}},
        {"a link", [&](const QString &At) { MakeLink(Bait, At); }},
        {"a FIFO", [](const QString &At) { MakeFifo(At); }},
        {"an old file",
         [](const QString &At) {
             QFile Old(At);
             Old.open(QIODevice::WriteOnly);
             Old.write("old");
         }},
    };
    for (const Case &C : Cases) {
        const QString Target = Dir.filePath(QStringLiteral("list.txt"));
        QFile::remove(Target);
        C.Plant(Target);
        // WriteFileAnew must replace the planted entry itself: reading back with TLinks::Refuse
        // fails if a link is still there, so a successful read shows a regular file holding the
        // new bytes.
        WriteFileAnew(Target, "fresh");
        EXPECT_EQ(ReadFileBytes(Target, -1, DefaultFileSizeLimit, TLinks::Refuse), QByteArray("fresh")) << C.What;
        EXPECT_EQ(ReadFileBytes(Bait), QByteArray("the user's own")) << C.What;
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2) << C.What; // no temporary left
    }
    // A folder in the way: refused, and the folder stays.
    QDir().mkpath(Dir.filePath(QStringLiteral("folder")));
    EXPECT_THROW(WriteFileAnew(Dir.filePath(QStringLiteral("folder")), "x"), EInOutError);
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("folder"))).isDir());
}

TEST(Files, WhatTakesANameReachesTheDiskFirst)
{
    // A file made anew is flushed while it still has its temporary name, so a crash after the
    // move finds the new bytes under the name, never an empty file; a file moved aside is
    // flushed before it moves.
    QTemporaryDir Dir;
    const QString Target = Dir.filePath(QStringLiteral("list.txt"));
    WriteFileAnew(Target, "old");
    // Reduces recorded paths to file names, converting native separators first so that Windows
    // paths split correctly.
    auto Names = [](const QStringList &Paths) {
        QStringList Names;
        for (const QString &Path : Paths)
            Names.append(QFileInfo(QDir::fromNativeSeparators(Path)).fileName());
        return Names;
    };
    {
        // The watch records the paths flushed while it lives; the first must be the temporary,
        // named with a dot before list.txt and a suffix after it.
        TFileCallWatch Watch;
        WriteFileAnew(Target, "new");
        ASSERT_FALSE(Watch.Flushed().isEmpty()) << "nothing was flushed";
        EXPECT_TRUE(Names(Watch.Flushed()).first().startsWith(QLatin1String(".list.txt.")))
            << qPrintable(Watch.Flushed().join(QLatin1Char(' ')));
    }
    EXPECT_EQ(ReadFileBytes(Target), QByteArray("new"));

    const QString Older = Dir.filePath(QStringLiteral("list.1.txt"));
    WriteFileAnew(Older, "older");
    {
        TFileCallWatch Watch;
        // Moving aside flushes only the file being moved, under its old name, and replaces what
        // stood at list.1.txt.
        MoveFileAside(Target, Older);
        EXPECT_EQ(Names(Watch.Flushed()), QStringList{QStringLiteral("list.txt")});
    }
    EXPECT_FALSE(QFile::exists(Target));
    EXPECT_EQ(ReadFileBytes(Older), QByteArray("new")) << "what stood at the new name is replaced";
    // With list.txt gone, a second move has nothing to move and throws, leaving list.1.txt as it
    // was.
    EXPECT_THROW(MoveFileAside(Target, Older), EInOutError) << "nothing to move";
    EXPECT_EQ(ReadFileBytes(Older), QByteArray("new"));
    // Where links can be made, a link at the source name is refused and no file appears at the
    // destination.
    if (MakeLink(Older, Target)) {
        EXPECT_THROW(MoveFileAside(Target, Dir.filePath(QStringLiteral("moved.txt"))), EInOutError) << "a link is not moved";
        EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("moved.txt"))));
    }
}

TEST(Files, AWriteTheSystemTakesNothingOfEndsAsAFullDisk)
{
    // A system may take no bytes without naming a reason: writing again would never end.
    QTemporaryDir Dir;
    const QString Target = Dir.filePath(QStringLiteral("history.jsonl"));
    WriteFileAnew(Target, "kept\n");
    const struct
    {
        const char *What;
        std::function<void()> Write;
    } Cases[] = {
        {"an append", [&] { AppendToFile(Target, "more\n"); }},
        {"a file made anew", [&] { WriteFileAnew(Target, "other\n"); }},
    };
    for (const auto &C : Cases) {
        TFileCallWatch Watch;
        // The watch makes each write report zero bytes taken with no error, and it counts write
        // calls; the call must throw EInOutError after exactly one attempt.
        Watch.MakeWritesTakeNothing();
        EXPECT_THROW(C.Write(), EInOutError) << C.What;
        EXPECT_EQ(Watch.WritesTaken(), 1) << C.What << ": written again after the system took nothing";
    }
    // Neither the failed append nor the failed replacement changed the file, and no temporary from
    // the replacement remains beside it.
    EXPECT_EQ(ReadFileBytes(Target), QByteArray("kept\n"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1) << "a temporary is left";
}

TEST(Files, PathsLongerThanTheOldLimitOfWindowsWork)
{
    // A store root deep in the user's folders: past 260 characters, where Win32 takes a path only
    // in its long form.
    QTemporaryDir Dir;
    QString Deep = Dir.path();
    // Segments are added until the folder path is at least 330 characters long.
    while (Deep.size() < 330)
        Deep += QStringLiteral("/a folder of some length");
    ASSERT_TRUE(QDir().mkpath(Deep + QStringLiteral("/Assets")));
    const QString File = Deep + QStringLiteral("/Assets/Logo.png");
    WriteFileAnew(File, "picture");
    AppendToFile(File, " and more");
    EXPECT_EQ(ReadFileBytes(File), QByteArray("picture and more"));
    EXPECT_TRUE(FileExists(File));
    EXPECT_TRUE(DirectoryExists(Deep));
    EXPECT_EQ(EntryKind(File), TEntryKind::File);
    EXPECT_EQ(ListFiles(Deep + QStringLiteral("/Assets"), QStringLiteral("*.png")), QStringList{QStringLiteral("Logo.png")});
    EXPECT_GT(FolderSizeOnDisk(Deep).value_or(0), 0);
    // Creation times may be unavailable on a system, so the check only requires the deep folder to
    // have one whenever the temporary folder has one.
    EXPECT_TRUE(FolderCreationTime(Deep).has_value() || !FolderCreationTime(Dir.path()).has_value());
    EXPECT_EQ(FolderRemovalProblem(Deep), QString());
    EXPECT_FALSE(RealPathInside(Dir.path(), File).isEmpty());
    // Moving a file aside and removing the moved file also work at this length.
    MoveFileAside(File, File + QStringLiteral(".old"));
    RemoveStaleEntry(File + QStringLiteral(".old"));
    EXPECT_EQ(EntryKind(File + QStringLiteral(".old")), TEntryKind::None);
}

TEST(Files, ACallThatFailsLeavesNoHandleOpen)
{
    QTemporaryDir Dir;
    const QString Folder = Dir.filePath(QStringLiteral("folder")), File = Dir.filePath(QStringLiteral("file.txt")),
                  Missing = Dir.filePath(QStringLiteral("missing/file.txt"));
    QDir().mkpath(Folder);
    WriteFileAnew(File, "0123456789");
    // Each call fails in a different way: reading a folder, a missing path, or a 10-byte file
    // under a 4-byte limit; writes or appends the system takes nothing of; moves from a missing
    // path or from a folder; and a lock on a folder.
    const std::function<void()> Failing[] = {
        [&] { ReadFileBytes(Folder); },
        [&] { ReadFileBytes(Missing); },
        [&] { ReadFileBytes(File, -1, 4); },
        [&] { AppendToFile(Folder, "x"); },
        [&] { WriteFileAnew(Missing, "x"); },
        [&] { WriteFileAnew(Folder, "x"); },
        [&] {
            TFileCallWatch Watch;
            Watch.MakeWritesTakeNothing();
            WriteFileAnew(File, "x");
        },
        [&] {
            TFileCallWatch Watch;
            Watch.MakeWritesTakeNothing();
            AppendToFile(File, "x");
        },
        [&] { MoveFileAside(Missing, File); },
        [&] { MoveFileAside(Folder, File); },
        [&] { TFileLock(Folder).Acquire(0, 1); },
    };
    auto RunAll = [&] {
        for (const std::function<void()> &Call : Failing)
            EXPECT_THROW(Call(), EInOutError);
    };
    RunAll(); // whatever the system opens once, on first use, stays open: it is not counted
    const int Before = OpenHandleCount();
    ASSERT_GT(Before, 0);
    RunAll();
    // Equal counts mean every failing call closed what it opened.
    EXPECT_EQ(OpenHandleCount(), Before);
}

TEST(Files, ASaveNeverGoesThroughALinkAndKeepsThePermissionsOfWhatItReplaces)
{
    QTemporaryDir Dir;
    const QString Bait = Dir.filePath(QStringLiteral("bait.txt"));
    const QString Dangling = Dir.filePath(QStringLiteral("dangling.txt")), ToBait = Dir.filePath(QStringLiteral("to-bait.txt"));
    const QString Fifo = Dir.filePath(QStringLiteral("fifo.txt"));
    // The dangling link points at a bait file that does not exist yet; a save through the link
    // would create the bait, which the check after each case rules out.
    ASSERT_TRUE(MakeLink(Bait, Dangling)); // the bait does not exist yet
    ASSERT_TRUE(MakeFifo(Fifo));
    struct Case
    {
        const char *What;
        QString Target;
        const char *Says;
    };
    // Each refusal message must name its reason: a link with its target, a FIFO that is not a
    // regular file, or a folder.
    const Case Cases[] = {
        {"a dangling link", Dangling, "is a link (to"},
        {"a FIFO", Fifo, "not a regular file"},
        {"a folder", Dir.path(), "is a folder"},
    };
    for (const Case &C : Cases) {
        try {
            SaveStringsToFile(C.Target, {"x"}, TEncoding::UTF8);
            ADD_FAILURE() << C.What << " written";
        } catch (const EInOutError &E) {
            EXPECT_TRUE(E.Message.contains(QLatin1String(C.Says))) << C.What << ": " << E.Message.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Bait)) << C.What;
    }
    // The dangling link itself is left in place, still pointing at the bait.
    EXPECT_TRUE(QFileInfo(Dangling).isSymLink());
    EXPECT_EQ(EntryKind(Dangling), TEntryKind::Link);
    EXPECT_EQ(LinkTarget(Dangling), Bait);

    // A link to a file that exists: refused too, and the file keeps its bytes.
    QFile File(Bait);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("mine");
    File.close();
    ASSERT_TRUE(MakeLink(Bait, ToBait));
    EXPECT_THROW(SaveStringsToFile(ToBait, {"x"}, TEncoding::UTF8), EInOutError);
    EXPECT_EQ(ReadFileBytes(Bait), QByteArray("mine"));

    // A file replaced keeps who may read it; a new one is made as the user's other files are.
    if (!SetUnixMode(Bait, 0640))
        return; // no Unix modes on this system
    // Replacing a file with mode 0640 keeps 0640 rather than applying the creation mask.
    SaveStringsToFile(Bait, {"x"}, TEncoding::UTF8);
    EXPECT_EQ(UnixMode(Bait), 0640u);
    // With the creation mask 022, a new file gets 0644, as 0666 masked by 022 gives; the old mask
    // is restored right after the save.
    const unsigned Mask = SetCreationMask(022);
    SaveStringsToFile(Dir.filePath(QStringLiteral("new.txt")), {"x"}, TEncoding::UTF8);
    SetCreationMask(Mask);
    EXPECT_EQ(UnixMode(Dir.filePath(QStringLiteral("new.txt"))), 0644u);
}

TEST(Files, WhatLiesInsideAFolderIsToldWithLinksResolved)
{
    QTemporaryDir Dir;
    const QString Package = Dir.filePath(QStringLiteral("package")), Outside = Dir.filePath(QStringLiteral("outside.png"));
    QDir().mkpath(Package + QStringLiteral("/Assets"));
    // Empty files are enough, since only the paths matter.
    for (const QString &Name : {Package + QStringLiteral("/Assets/Logo.png"), Outside}) {
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(MakeLink(Outside, Package + QStringLiteral("/Assets/Linked.png")));
    ASSERT_TRUE(MakeLink(Package, Dir.filePath(QStringLiteral("through-a-link"))));
    struct Case
    {
        QString Folder, Path;
        bool Inside;
    };
    // Backslashes are accepted as separators, and a folder given through a link is resolved before
    // comparing. A path is outside when .. steps leave the folder, when a link inside points out,
    // when it does not exist, when it is the folder itself, or when the folder is only a string
    // prefix, as Ass is of Assets.
    const Case Cases[] = {
        {Package, Package + QStringLiteral("/Assets/Logo.png"), true},
        {Package, Package + QStringLiteral("\\Assets\\Logo.png"), true},
        {Dir.filePath(QStringLiteral("through-a-link")), Package + QStringLiteral("/Assets/Logo.png"), true},
        {Package, Package + QStringLiteral("/Assets/../../outside.png"), false},
        {Package, Package + QStringLiteral("\\..\\outside.png"), false},
        {Package, Package + QStringLiteral("/Assets/Linked.png"), false},
        {Package, Package + QStringLiteral("/Assets/Missing.png"), false},
        {Package, Package, false},
        {Package + QStringLiteral("/Ass"), Package + QStringLiteral("/Assets/Logo.png"), false},
    };
    // A path counts as inside when RealPathInside returns a non-empty string.
    for (const Case &C : Cases)
        EXPECT_EQ(!RealPathInside(C.Folder, C.Path).isEmpty(), C.Inside) << C.Path.toStdString();
}

TEST(Files, AFolderIsRemovableOnlyWhenAllOfItIs)
{
    QTemporaryDir Dir;
    const QString Package = Dir.filePath(QStringLiteral("package"));
    QDir().mkpath(Package + QStringLiteral("/Assets"));
    QFile Logo(Package + QStringLiteral("/Assets/Logo.png"));
    ASSERT_TRUE(Logo.open(QIODevice::WriteOnly));
    Logo.close();
    // A link inside the package pointing at a system file does not make the folder unremovable:
    // only the link itself would be removed.
    ASSERT_TRUE(MakeLink(QStringLiteral("/etc/passwd"), Package + QStringLiteral("/link")));
    EXPECT_EQ(FolderRemovalProblem(Package), QString());

    // Where permissions apply a folder the user may not change holds what cannot go; for the
    // administrator, and on Windows, a file kept from being removed.
    std::function<void()> Undo;
    // Undo restores the folder's mode or clears the stuck flag, whichever was used.
    if (!RunsAsAdministrator() && SetUnixMode(Package + QStringLiteral("/Assets"), 0500)) {
        Undo = [&] { SetUnixMode(Package + QStringLiteral("/Assets"), 0700); };
    } else {
        if (!SetFileStuck(Logo.fileName(), true))
            GTEST_SKIP() << "this file system cannot keep a file from being removed";
        Undo = [&] { SetFileStuck(Logo.fileName(), false); };
    }
    const QString Problem = FolderRemovalProblem(Package);
    // Undo runs before the checks, so a failing expectation still leaves the temporary folder
    // removable.
    Undo();
    // The problem text must name the file or the folder that blocks removal.
    EXPECT_TRUE(Problem.contains(QStringLiteral("Logo.png")) || Problem.contains(QStringLiteral("Assets")))
        << Problem.toStdString();
}

TEST(FileLock, ProcessesTakeTurns)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("list.lock"));
    auto First = std::make_unique<TFileLock>(Name);
    // Acquire takes a wait limit and a retry interval, plus an optional stop check; with no
    // holder, the first lock is taken at once.
    EXPECT_EQ(First->Acquire(1000, 10), TFileLock::TResult::Locked);
    TFileLock Second(Name);
    // While the first lock is held, the second times out at its limit of 100.
    EXPECT_EQ(Second.Acquire(100, 10), TFileLock::TResult::TimedOut);
    // A stop check that returns true ends the wait with Stopped, even under a long limit.
    EXPECT_EQ(Second.Acquire(60000, 10, [] { return true; }), TFileLock::TResult::Stopped);
    // Destroying the first lock releases it, so the second then succeeds.
    First.reset();
    EXPECT_EQ(Second.Acquire(1000, 10), TFileLock::TResult::Locked);

    // Something planted at the lock's name is never used as the lock.
    const QString Fifo = Dir.filePath(QStringLiteral("fifo.lock")), Link = Dir.filePath(QStringLiteral("link.lock"));
    ASSERT_TRUE(MakeFifo(Fifo));
    ASSERT_TRUE(MakeLink(Dir.filePath(QStringLiteral("elsewhere")), Link));
    // Each planted entry makes Acquire throw rather than wait on it or open it.
    for (const QString &Planted : {Fifo, Link}) {
        TFileLock Lock(Planted);
        EXPECT_THROW(Lock.Acquire(100, 10), EInOutError) << Planted.toStdString();
    }
    // The attempt never created the link's missing target.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("elsewhere"))));
}

TEST(Files, StaleEntriesGoButNeverWhatALinkPointsTo)
{
    QTemporaryDir Dir;
    const QString Bait = Dir.filePath(QStringLiteral("bait.txt"));
    QFile(Bait).open(QIODevice::WriteOnly);
    const QString Link = Dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(MakeLink(Bait, Link));
    // A link is not read when the file itself is asked for.
    EXPECT_THROW(ReadFileBytes(Link, -1, DefaultFileSizeLimit, TLinks::Refuse), EInOutError);
    // By default, reading follows the link to the file.
    EXPECT_NO_THROW(ReadFileBytes(Link));
    // Removing a stale link deletes the link, not the file it names.
    RemoveStaleEntry(Link);
    EXPECT_FALSE(QFileInfo(Link).isSymLink());
    EXPECT_TRUE(QFile::exists(Bait));
    RemoveStaleEntry(Link); // nothing there: nothing to do
    QDir().mkpath(Dir.filePath(QStringLiteral("folder")));
    // A folder is not removed as a stale entry; the call throws instead.
    EXPECT_THROW(RemoveStaleEntry(Dir.filePath(QStringLiteral("folder"))), EInOutError);
}

TEST(Files, AFoldersSizeOnDiskCountsEveryFileOnceAndFollowsNoLink)
{
    QTemporaryDir Dir;
    const QString Folder = Dir.filePath(QStringLiteral("package"));
    QDir().mkpath(Folder + QStringLiteral("/Assets"));
    // Writes a file of the given size filled with x bytes.
    auto Write = [](const QString &Name, qint64 Bytes) {
        QFile File(Name);
        File.open(QIODevice::WriteOnly);
        File.write(QByteArray(Bytes, 'x'));
    };
    // As Windows counts a folder's size on disk: what its files take; folders take nothing.
    EXPECT_EQ(FolderSizeOnDisk(Folder), std::optional<int64_t>(0));
    Write(Folder + QStringLiteral("/App.exe"), 100000);
    Write(Folder + QStringLiteral("/Assets/Logo.png"), 20000);
    const std::optional<int64_t> Plain = FolderSizeOnDisk(Folder);
    ASSERT_TRUE(Plain.has_value());
    // The upper bound leaves up to 64 KiB for rounding files up to whole blocks.
    EXPECT_GE(*Plain, 120000); // what the files take, in whole blocks
    EXPECT_LT(*Plain, 120000 + 64 * 1024);

    // A link to a large file elsewhere counts as the link itself; a second name of a file in
    // the folder does not count it again.
    Write(Dir.filePath(QStringLiteral("elsewhere.bin")), 4000000);
    ASSERT_TRUE(MakeLink(Dir.filePath(QStringLiteral("elsewhere.bin")), Folder + QStringLiteral("/Big.bin")));
    ASSERT_TRUE(MakeHardLink(Folder + QStringLiteral("/App.exe"), Folder + QStringLiteral("/Assets/Copy.exe")));
    const std::optional<int64_t> Linked = FolderSizeOnDisk(Folder);
    ASSERT_TRUE(Linked.has_value());
    // The symbolic link adds only its own size and the hard link adds nothing, so the total grows
    // by under 16 KiB although the linked file is 4000000 bytes.
    EXPECT_LT(*Linked - *Plain, 16 * 1024);

    // Nothing there, or a stop asked for: no number at all rather than a wrong one.
    EXPECT_FALSE(FolderSizeOnDisk(Dir.filePath(QStringLiteral("missing"))).has_value());
    // A stop check that returns true ends the count with no value.
    EXPECT_FALSE(FolderSizeOnDisk(Folder, [] { return true; }).has_value());
    // Where permissions apply, an unreadable subfolder also gives no value, and its mode is
    // restored afterwards so the folder can be cleaned up.
    if (!RunsAsAdministrator() && SetUnixMode(Folder + QStringLiteral("/Assets"), 0)) {
        EXPECT_FALSE(FolderSizeOnDisk(Folder).has_value());
        SetUnixMode(Folder + QStringLiteral("/Assets"), 0700);
    }
}

TEST(Files, DeleteRaisesTheSystemsTextWithThePath)
{
    QTemporaryDir Dir;
    const QString Missing = Dir.filePath(QStringLiteral("missing.txt"));
    try {
        // Deleting a missing file raises EInOutError with the system's text for ENOENT as the
        // message and the path in FileName.
        DeleteFile(Missing);
        FAIL() << "no error";
    } catch (const EInOutError &E) {
        EXPECT_EQ(E.Message, QString::fromLocal8Bit(std::strerror(ENOENT)));
        EXPECT_EQ(E.FileName, Missing);
    }
    EXPECT_THROW(DeleteFile(Dir.path()), EInOutError); // a folder is no file
}

TEST(Files, ExistsFollowsLinksAndTakesBothSeparators)
{
    QTemporaryDir Dir;
    const QString Target = WriteBytes(Dir, "x");
    MakeLink(Target, Dir.filePath(QStringLiteral("link")));
    MakeLink(Dir.filePath(QStringLiteral("gone")), Dir.filePath(QStringLiteral("dangling")));
    // FileExists follows a link to its file, is false for a dangling link and for a folder, and
    // accepts a backslash before the name.
    EXPECT_TRUE(FileExists(Dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(FileExists(Dir.filePath(QStringLiteral("dangling"))));
    EXPECT_FALSE(FileExists(Dir.path()));
    EXPECT_TRUE(FileExists(Dir.path() + QStringLiteral("\\text.txt")));
}

TEST(Rounding, FollowsTheProgramsRules)
{
    struct Case { double X; int64_t Round, Trunc, Ceil; };
    // Round sends halves to the even neighbour (0.5 to 0, 2.5 to 2, -1.5 to -2), Trunc drops the
    // fraction toward zero, and Ceil rounds up, so -0.5 gives 0 and -1.5 gives -1.
    const Case Cases[] = {
        {0.5, 0, 0, 1}, {1.5, 2, 1, 2}, {2.5, 2, 2, 3}, {-0.5, 0, 0, 0}, {-1.5, -2, -1, -1}, {2.6, 3, 2, 3},
    };
    for (const Case &C : Cases) {
        EXPECT_EQ(Round(C.X), C.Round) << C.X;
        EXPECT_EQ(Trunc(C.X), C.Trunc) << C.X;
        EXPECT_EQ(Ceil(C.X), C.Ceil) << C.X;
    }
    // Div truncates toward zero: -7 / 2 is -3.5, which gives -3 rather than the -4 of flooring.
    EXPECT_EQ(Div(-7, 2), -3);
}
