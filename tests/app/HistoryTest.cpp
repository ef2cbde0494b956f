// The history of removals, exports and launches: its file, kept safe from what may stand in its
// place, and the window that lists it.

#include "AppTest.h"

#include "Pakvista.History.h"
#include "Pakvista.HistoryWindow.h"
#include "Platform.Files.h"
#include "TestSystem.h"
#include "Toolkit.Dialogs.h"
#include "Toolkit.StdCtrls.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThread>

#include <numeric>

namespace {

THistoryEntry Removal(const QString &Name, const QString &Outcome = QStringLiteral("removed"))
{
    return {
        0,        QStringLiteral("removal"), Outcome, Name, Name + QStringLiteral("_1.0.0.0_x64__p"), QStringLiteral("1.0.0.0"),
        QString()};
}

// The history of this test alone: the file and the one before it gone, the clock at a known time.
class HistoryTest : public TMainFormTest
{
protected:
    // Each test starts from no history and a fixed clock, so recorded times are known in advance
    // and nothing carries over from an earlier test.
    void SetUp() override
    {
        TMainFormTest::SetUp();
        Clear();
        // Every entry recorded while this clock is set gets the same time. So the newest-first
        // order the tests expect must come from where lines stand in the files, not from their
        // times.
        SetClock([] { return 46000.5; });
    }
    void TearDown() override
    {
        // The clock is released before clearing, so later tests and the rest of the program see
        // the real time again.
        SetClock(nullptr);
        Clear();
        TMainFormTest::TearDown();
    }
    // Removes the current file and HistoryOlderFiles + 1 older ones, one place past the number
    // kept, so a file pushed beyond the limit is also gone. Folders are removed recursively
    // because some tests plant a folder in a file's place. Afterwards the history's folder is made
    // again so the next record has somewhere to go.
    static void Clear()
    {
        QStringList Files = {HistoryFileName()};
        for (int Number = 1; Number <= HistoryOlderFiles + 1; ++Number)
            Files.append(OlderHistoryFileName(Number));
        // Anything present that is not a folder, such as a plain file, a link or a FIFO, goes with
        // QFile::remove; a folder goes with everything in it.
        for (const QString &File : Files)
            if (EntryKind(File) != TEntryKind::None && EntryKind(File) != TEntryKind::Folder)
                QFile::remove(File);
            else if (EntryKind(File) == TEntryKind::Folder)
                QDir(File).removeRecursively();
        QDir().mkpath(QFileInfo(HistoryFileName()).absolutePath());
    }
    // Joins each entry's name and outcome, so one list comparison checks order and outcome
    // together.
    static QStringList Names(const QList<THistoryEntry> &Entries)
    {
        QStringList Shown;
        for (const THistoryEntry &E : Entries)
            Shown.append(E.Name + QLatin1Char(' ') + E.Outcome);
        return Shown;
    }
};

} // namespace

TEST_F(HistoryTest, EntriesAreAppendedAsLinesAndReadNewestFirst)
{
    THistoryEntry Entry = Removal(QStringLiteral("Contoso.Alpha"));
    // A detail with a newline and quotes must be escaped, or the one-line-per-entry count checked
    // below would fail.
    Entry.Detail = QStringLiteral("line one\nline \"two\"");
    QString Problem;
    RecordHistory(Entry, &Problem);
    RecordHistory(Removal(QStringLiteral("Contoso.Beta"), QStringLiteral("refused")), &Problem);
    EXPECT_TRUE(Problem.isEmpty()) << Problem.toStdString();
    const QByteArray Bytes = ReadFileBytes(HistoryFileName());
    EXPECT_EQ(Bytes.count('\n'), 2); // one object a line, whatever the detail holds
    // The file holds entries in write order, so the first line is the older entry, whose object
    // starts with its action.
    EXPECT_TRUE(Bytes.startsWith("{\"action\":\"removal\"")) << Bytes.toStdString();
    const QList<THistoryEntry> Read = ReadHistory();
    ASSERT_EQ(Read.size(), 2);
    EXPECT_EQ(Names(Read), (QStringList{"Contoso.Beta refused", "Contoso.Alpha removed"}));
    // The read-back entry carries the fixed clock's time in Unix milliseconds, so the time must
    // match for the whole-entry comparison to hold.
    Entry.Time = DateTimeToUnixMSecs(46000.5);
    EXPECT_EQ(Read[1], Entry); // the full name, the version and the reason come back as they went
    // The file is readable by its owner and not by others.
    EXPECT_TRUE(QFile::permissions(HistoryFileName()) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(HistoryFileName()) & QFileDevice::ReadOther);
}

TEST_F(HistoryTest, WhatStandsInTheFilesPlaceIsNeitherFollowedNorWaitedOn)
{
    // The bait is truncated to empty in each case. Any write that followed a planted link would
    // leave it with a size above zero.
    const QString Bait = Root.Path() + QStringLiteral("/bait.txt");
    struct TCase
    {
        const char *What;
        std::function<bool()> Plant;
    };
    // Each plant reports whether it could be made; a case that cannot be made is skipped, not
    // failed.
    const TCase Cases[] = {
        {"a link to a file", [&] { return MakeLink(Bait, HistoryFileName()); }},
        {"a dangling link", [&] { return MakeLink(Root.Path() + QStringLiteral("/nowhere"), HistoryFileName()); }},
        {"a FIFO", [&] { return MakeFifo(HistoryFileName()); }},
        {"a folder", [&] { return QDir().mkpath(HistoryFileName()); }},
    };
    for (const TCase &C : Cases) {
        // Clearing at the top of each case removes what the previous case planted.
        Clear();
        QFile Out(Bait);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.close();
        if (!C.Plant())
            continue; // a FIFO where the system has none, a link where it may not be made
        QString Problem;
        RecordHistory(Removal(QStringLiteral("Contoso.Alpha")), &Problem);
        // Recording fails with a reason that starts with this fixed text; it must not write
        // through or around the planted entry.
        EXPECT_TRUE(Problem.startsWith(QStringLiteral("The history is not kept: "))) << C.What << ": " << Problem.toStdString();
        EXPECT_EQ(QFileInfo(Bait).size(), 0) << C.What;
        // The dangling link's target must not be created by the write.
        EXPECT_FALSE(QFileInfo::exists(Root.Path() + QStringLiteral("/nowhere"))) << C.What;
        QString ReadProblem;
        // For the FIFO case, a read that opened the FIFO and waited for a writer would hang here.
        // Reaching the check shows it did not.
        EXPECT_TRUE(ReadHistory(&ReadProblem).isEmpty()) << C.What;
    }
}

TEST_F(HistoryTest, ATornLastLineIsPassedOverAndTheNextEntryStillReads)
{
    RecordHistory(Removal(QStringLiteral("Contoso.Alpha")));
    // A crash in the middle of a line, and a line written by hand.
    AppendToFile(HistoryFileName(), "{\"time\":\"2026-01-01T00:00:00Z\",\"action\":\"remo");
    RecordHistory(Removal(QStringLiteral("Contoso.Beta")));
    // Text that is not JSON, a JSON array and an object without a time are each skipped when
    // reading.
    AppendToFile(HistoryFileName(), "not json at all\n[1,2]\n{\"action\":\"removal\"}\n");
    // The entry after the torn line starts a line of its own, and is read.
    EXPECT_EQ(Names(ReadHistory()), (QStringList{"Contoso.Beta removed", "Contoso.Alpha removed"}));
}

TEST_F(HistoryTest, AFilePastItsSizeMovesAsideAndSeveralOlderFilesAreKept)
{
    // A file already past the limit (written by an older program, or by hand), and one moved
    // aside before it.
    QByteArray Big;
    // HistoryLine gives one entry's text without its newline; adding one makes Big a run of whole
    // lines.
    const QByteArray Line = HistoryLine(Removal(QStringLiteral("Contoso.Old"))).toUtf8() + '\n';
    // Grows until strictly past the limit. With a limit of 100 and a 30-byte line, Big stops at
    // 120 bytes, four lines.
    while (Big.size() <= HistoryRotateSize)
        Big += Line;
    AppendToFile(HistoryFileName(), Big);
    // The form without a number is the first older file; after the move its line is expected one
    // place further, at number two.
    AppendToFile(OlderHistoryFileName(), Line);
    RecordHistory(Removal(QStringLiteral("Contoso.New")));
    // After the move aside, the current file holds only the new entry.
    EXPECT_LT(QFileInfo(HistoryFileName()).size(), 1024);
    EXPECT_EQ(QFileInfo(OlderHistoryFileName(1)).size(), Big.size());
    EXPECT_EQ(QFileInfo(OlderHistoryFileName(2)).size(), Line.size()); // kept, a place further
    const QList<THistoryEntry> Read = ReadHistory();
    // The count is every line of Big, the one line of the older file and the new entry: reading
    // covers the older files too, newest first across them.
    EXPECT_EQ(Read.size(), Big.count('\n') + 2);
    EXPECT_EQ(Read.first().Name, QStringLiteral("Contoso.New"));
    EXPECT_EQ(Read.last().Name, QStringLiteral("Contoso.Old"));
}

TEST_F(HistoryTest, ManyTimesItsSizeKeepsTheNewestInItsNumberOfFiles)
{
    // Many times the limit recorded (entries with a long reason): the oldest files go, the
    // files together stay within their number, and what is kept is the newest.
    for (int I = 0; I < 12000; ++I) {
        THistoryEntry Entry = Removal(QStringLiteral("Contoso.Many%1").arg(I), QStringLiteral("refused"));
        // A detail at HistoryDetailLimit makes each line as long as allowed, so 12000 entries pass
        // the rotation size many times.
        Entry.Detail = QString(HistoryDetailLimit, QLatin1Char('r'));
        RecordHistory(Entry);
    }
    qint64 Together = QFileInfo(HistoryFileName()).size();
    // Every older place up to HistoryOlderFiles is filled.
    for (int Number = 1; Number <= HistoryOlderFiles; ++Number) {
        EXPECT_TRUE(QFileInfo::exists(OlderHistoryFileName(Number))) << Number;
        Together += QFileInfo(OlderHistoryFileName(Number)).size();
    }
    // The one past them is not: the oldest file is dropped rather than kept.
    EXPECT_FALSE(QFileInfo::exists(OlderHistoryFileName(HistoryOlderFiles + 1)));
    EXPECT_LE(Together, (HistoryOlderFiles + 1) * HistoryRotateSize);
    // The last entry written, number 11999, is the first one read.
    EXPECT_EQ(ReadHistory().first().Name, QStringLiteral("Contoso.Many11999"));
}

TEST_F(HistoryTest, FourWritersAtOnceLoseNothing)
{
    // Four writers append across several moves aside; every entry is there once, in each
    // writer's order, and no line is empty or torn.
    constexpr int Writers = 4, Each = 700;
    QList<QThread *> Threads;
    for (int W = 0; W < Writers; ++W)
        Threads.append(QThread::create([W] {
            for (int I = 0; I < Each; ++I) {
                THistoryEntry Entry = Removal(QStringLiteral("Writer%1.Entry%2").arg(W).arg(I, 4, 10, QLatin1Char('0')));
                // A 1500-character detail makes lines large, so 2800 entries force several moves
                // aside while the writers overlap.
                Entry.Detail = QString(1500, QLatin1Char('d'));
                RecordHistory(Entry);
            }
        }));
    for (QThread *T : Threads)
        T->start();
    // Threads made by QThread::create here have no parent, so each is waited for and then deleted.
    for (QThread *T : Threads) {
        T->wait();
        delete T;
    }
    // A second older file can only exist after at least two moves aside.
    EXPECT_TRUE(QFileInfo::exists(OlderHistoryFileName(2))); // it moved aside more than once
    QString Problem;
    const QList<THistoryEntry> Read = ReadHistory(&Problem);
    EXPECT_TRUE(Problem.isEmpty()) << Problem.toStdString();
    ASSERT_EQ(Read.size(), Writers * Each);
    // Each writer's next expected number starts at its last, Each - 1. Reading newest first, every
    // entry of a writer must count down from there, so any loss, duplicate or swap shows as a
    // mismatch.
    QList<int> Next(Writers, Each - 1); // newest first
    for (const THistoryEntry &E : Read) {
        // "Writer" is six characters, so position 6 holds the writer's one-digit number; this
        // relies on Writers staying under ten.
        const int W = E.Name.mid(6, 1).toInt();
        EXPECT_EQ(E.Name, QStringLiteral("Writer%1.Entry%2").arg(W).arg(Next[W]--, 4, 10, QLatin1Char('0')));
    }
    for (int Number = 0; Number <= HistoryOlderFiles; ++Number) {
        const QString File = Number == 0 ? HistoryFileName() : OlderHistoryFileName(Number);
        if (QFileInfo::exists(File)) {
            // Two newlines together would be an empty line, left when appends from different
            // writers interleave.
            EXPECT_FALSE(ReadFileBytes(File).contains("\n\n")) << File.toStdString();
        }
    }
}

TEST_F(HistoryTest, AHistoryThatCannotBeReadSaysWhyInFull)
{
    // Larger than any history grows: not read, and the window says so, with the reason whole.
    {
        // The scope closes the file before it is read. Resizing to one byte past HistoryReadLimit
        // makes it too large to read without writing real content.
        QFile Big(HistoryFileName());
        ASSERT_TRUE(Big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(Big.resize(HistoryReadLimit + 1));
    }
    QString Problem;
    const QList<THistoryEntry> Read = ReadHistory(&Problem);
    EXPECT_TRUE(Read.isEmpty());
    ASSERT_FALSE(Problem.isEmpty());
    // The window gets the empty list and the reason separately; the caption checks below show how
    // it puts them together.
    THistoryWindow Window(nullptr, Read);
    Window.SetProblem(Problem);
    Window.show();
    EXPECT_FALSE(Window.History_Problem->isHidden());
    // The window adds its own prefix to the reason. The reason itself names the file by its native
    // path.
    EXPECT_EQ(Window.History_Problem->Caption(), QStringLiteral("The history could not be read: ") + Problem);
    EXPECT_TRUE(Window.History_Problem->Caption().contains(NativePath(HistoryFileName())))
        << Window.History_Problem->Caption().toStdString();
    // Its whole text shows: the label is as tall as its wrapped lines.
    const QFontMetrics Metrics(Window.History_Problem->Font().ToQFont());
    // The height that word wrapping needs at the label's width, measured in a rectangle tall
    // enough never to cut the text short, is the least the label may have.
    EXPECT_GE(Window.History_Problem->height(), Metrics
                                                    .boundingRect(QRect(0, 0, Window.History_Problem->width(), 10000),
                                                                  Qt::TextWordWrap, Window.History_Problem->Caption())
                                                    .height());
    // An empty list from a failed read must not be reported as a history with nothing in it.
    EXPECT_FALSE(Window.History_Count->Caption().contains(QStringLiteral("Nothing has been removed")));
    EXPECT_GE(Window.History_List->y(), Window.History_Problem->geometry().bottom()); // nothing drawn over it
}

TEST_F(HistoryTest, SomethingElseWhereAnOlderFileGoesNeverStopsTheHistory)
{
    // A folder stands where the current file would move aside.
    ASSERT_TRUE(QDir().mkpath(OlderHistoryFileName(1)));
    QByteArray Big;
    const QByteArray Line = HistoryLine(Removal(QStringLiteral("Contoso.Old"))).toUtf8() + '\n';
    // The current file is pushed past the limit, so the next record tries to move it aside.
    while (Big.size() <= HistoryRotateSize)
        Big += Line;
    AppendToFile(HistoryFileName(), Big);
    QString Problem;
    RecordHistory(Removal(QStringLiteral("Contoso.New")), &Problem);
    EXPECT_TRUE(Problem.startsWith(QStringLiteral("The history is kept, but "))) << Problem.toStdString();
    EXPECT_TRUE(Problem.contains(NativePath(OlderHistoryFileName(1)))) << Problem.toStdString();
    EXPECT_TRUE(QFileInfo(OlderHistoryFileName(1)).isDir()); // left as it was
    // The new entry is appended to the current file, which grows past Big, while the folder stays
    // in place.
    EXPECT_GT(QFileInfo(HistoryFileName()).size(), Big.size());
    const QList<THistoryEntry> Read = ReadHistory();
    ASSERT_FALSE(Read.isEmpty());
    EXPECT_EQ(Read.first().Name, QStringLiteral("Contoso.New"));

    // The window tells it once, under its menu, however often it comes up.
    TForm1 &F = StartForm();
    // Three notes in a row, each meeting the same folder.
    for (int I = 0; I < 3; ++I)
        NoteHistory(Removal(QStringLiteral("Contoso.Again%1").arg(I)));
    ASSERT_TRUE(WaitUntil([&] { return !F.Task_Word->Said().isEmpty(); }));
    EXPECT_TRUE(F.Task_Word->Said().startsWith(QStringLiteral("The history is kept, but "))) << F.Task_Word->Said().toStdString();
    // Once hidden, a later note that meets the same folder must not show the reason again. This
    // shows it is told once, not for every entry.
    F.Task_Word->hide();
    NoteHistory(Removal(QStringLiteral("Contoso.Later")));
    // Lets queued work run before checking that nothing new was said.
    Pump(100);
    EXPECT_TRUE(F.Task_Word->Said().isEmpty());
    // The history is still kept even though the reason is no longer shown.
    EXPECT_EQ(ReadHistory().first().Name, QStringLiteral("Contoso.Later"));
}

TEST_F(HistoryTest, LinesReadBackAsTheyWereWrittenAndOlderLinesStillRead)
{
    // Every field is set. The detail holds quotes, a newline, a right-to-left override character
    // and a NUL, so the test checks that escaping survives a round trip.
    const THistoryEntry Full{.Time = 1767225600123,
                             .Action = QStringLiteral("removal"),
                             .Outcome = QStringLiteral("removed"),
                             .Name = QStringLiteral("Microsoft.BingWeather"),
                             .FullName = QStringLiteral("Microsoft.BingWeather_4.53.52892.0_x64__8wekyb3d8bbwe"),
                             .Version = QStringLiteral("4.53.52892.0"),
                             .Detail = QStringLiteral("line \"one\"\n\u202Etwo\u0000"),
                             .InstallLocation = QStringLiteral("C:\\Program Files\\WindowsApps\\Microsoft.BingWeather_4.53"),
                             .FamilyName = QStringLiteral("Microsoft.BingWeather_8wekyb3d8bbwe"),
                             .SignatureKind = QStringLiteral("Store")};
    struct Case
    {
        const char *What;
        QByteArray Line;
        bool Read;
        THistoryEntry Expected;
    };
    // A line written without the install location, family name and signature kind reads back with
    // those fields empty.
    THistoryEntry Older = Full;
    Older.InstallLocation.clear();
    Older.FamilyName.clear();
    Older.SignatureKind.clear();
    // In the hand-written line, the time is text with milliseconds and must parse to exactly
    // Full's time. The escapes use lowercase hex, unlike what the writer may emit.
    const Case Cases[] = {
        {"every field", HistoryLine(Full).toUtf8(), true, Full},
        {"a line of before the install folder was kept",
         "{\"time\":\"2026-01-01T00:00:00.123Z\",\"action\":\"removal\",\"outcome\":\"removed\",\"name\":\"Microsoft."
         "BingWeather\",\"fullName\":\"Microsoft.BingWeather_4.53.52892.0_x64__8wekyb3d8bbwe\",\"version\":\"4.53.52892.0\","
         "\"detail\":\"line \\\"one\\\"\\n\\u202etwo\\u0000\"}",
         true, Older},
        {"no time", "{\"action\":\"removal\"}", false, {}},
        {"no action", "{\"time\":\"2026-01-01T00:00:00.123Z\"}", false, {}},
    };
    for (const Case &C : Cases) {
        THistoryEntry Entry;
        // ParseHistoryLine reports whether it accepted the line, and the entry is compared only
        // when it did; a line without a time or an action is refused.
        EXPECT_EQ(ParseHistoryLine(C.Line, Entry), C.Read) << C.What;
        if (C.Read) {
            EXPECT_EQ(Entry, C.Expected) << C.What << ": " << Entry.Detail.toStdString();
        }
    }
}
TEST_F(HistoryTest, TheWindowListsSearchesAndCopies)
{
    RecordHistory(Removal(QStringLiteral("Contoso.Alpha")));
    // An export entry has no name, full name or version; its detail holds the saved path.
    RecordHistory({0, QStringLiteral("export"), QStringLiteral("saved"), {}, {}, {}, QStringLiteral("/home/u/list.txt")});
    RecordHistory(Removal(QStringLiteral("Contoso.Beta"), QStringLiteral("refused")));
    THistoryWindow Window(nullptr, ReadHistory());
    EXPECT_EQ(Window.History_List->ItemCount(), 3);
    EXPECT_EQ(Window.History_Count->Caption(), QStringLiteral("3 entries"));
    // A row shows action and outcome, two spaces, then name, version and the full name in
    // brackets.
    EXPECT_TRUE(Window.History_List->ItemText(0).contains(
        QStringLiteral("removal refused  Contoso.Beta 1.0.0.0 (Contoso.Beta_1.0.0.0_x64__p)")))
        << Window.History_List->ItemText(0).toStdString();
    // The search matches regardless of case, as "EXPORT" finds the export entry.
    Window.History_Search->SetText(QStringLiteral("EXPORT"));
    EXPECT_EQ(Window.History_List->ItemCount(), 1);
    // While filtered, the count shows the rows shown out of the total.
    EXPECT_EQ(Window.History_Count->Caption(), QStringLiteral("1 of 3"));
    Window.History_Search->SetText(QString());
    // With the search emptied, the copy takes every row in the order shown.
    Dispatch([&] { Window.History_Copy->Click(); });
    const QStringList Copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(Copied.size(), 3);
    EXPECT_EQ(Window.History_Word->Said(), QStringLiteral("Copied 3 entries")); // said, without a dialog
    // The copied text keeps the newest-first order, so the oldest entry is on the last line.
    EXPECT_TRUE(Copied[2].contains(QStringLiteral("removal removed  Contoso.Alpha"))) << Copied[2].toStdString();
}

TEST_F(HistoryTest, RemovalsExportsAndLaunchesOfTheWindowAreRecorded)
{
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
    // The runtime is a framework that the app depends on; the shell package is marked as not
    // removable.
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    AddPackage(Runtime);
    TFixturePackage App;
    App.Name = QStringLiteral("Contoso.Alpha");
    App.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Runtime\" MinVersion=\"1.0.0.0\"/>\n");
    AddPackage(App);
    TFixturePackage System;
    System.Name = QStringLiteral("Contoso.Shell");
    System.State = QStringLiteral("NonRemovable=True\n");
    AddPackage(System);
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    F.PackageList->SetChosenItems({RowOf(QStringLiteral("Contoso.Runtime")), RowOf(QStringLiteral("Contoso.Shell"))});
    F.PackageList->setFocus();
    // Choosing only the framework and the non-removable package runs nothing.
    PressKey(F.PackageList, Qt::Key_Delete); // nothing can go: said, not run
    EXPECT_EQ(Dialogs.last().Title, QStringLiteral("Nothing can be uninstalled"));
    // A refused request records nothing.
    EXPECT_TRUE(ReadHistory().isEmpty());

    F.PackageList->SetChosenItems({RowOf(QStringLiteral("Contoso.Runtime")), RowOf(QStringLiteral("Contoso.Alpha")),
                                   RowOf(QStringLiteral("Contoso.Shell"))});
    PressKey(F.PackageList, Qt::Key_Delete);
    // Waits up to 60000 ms for the run to end and the final dialog to show.
    ASSERT_TRUE(
        WaitUntil([&] { return !F.RequestRunning() && Dialogs.last().Title == QStringLiteral("Uninstall finished"); }, 60000));
    const QList<THistoryEntry> Read = ReadHistory();
    // Read newest first, this means the app was removed before the framework it depends on, and
    // the non-removable package was recorded last as not tried.
    EXPECT_EQ(Names(Read), (QStringList{"Contoso.Shell not tried", "Contoso.Runtime removed", "Contoso.Alpha removed"}))
        << Dialogs.last().Text.toStdString();
    ASSERT_EQ(Read.size(), 3);
    EXPECT_TRUE(Read[0].Detail.contains(QStringLiteral("system package"))) << Read[0].Detail.toStdString();
    EXPECT_TRUE(Read[2].FullName.startsWith(QStringLiteral("Contoso.Alpha_1.0.0.0_x64__")));
    EXPECT_EQ(Read[2].Version, QStringLiteral("1.0.0.0"));
    // Where its files were and its family, which bring it back where Windows still holds them.
    EXPECT_EQ(Read[2].FamilyName, Read[2].Name + QLatin1Char('_') + Read[2].FullName.section(QLatin1Char('_'), 4));
    EXPECT_EQ(Read[2].SignatureKind, QStringLiteral("Store")); // the Store has a page for it
    // Separators and redundant parts are normalised on both sides before comparing with the
    // install path under the store.
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(Read[2].InstallLocation)),
              QDir::cleanPath(Root.StorePath() + QLatin1Char('/') + Read[2].FullName));
}

TEST_F(HistoryTest, ACancelledRunWritesEachRemovalAndOneLineForTheRest)
{
    for (int I = 0; I < 30; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Run%1").arg(I, 2, 10, QLatin1Char('0'));
        AddPackage(P);
    }
    TForm1 &F = StartForm();
    AnswerDialogs(mrOk);
    // Wraps the current dialog hook, kept as Shown, and passes every other dialog on to it. The
    // confirmation with a box is ticked, its click handler is run as a click would run it, and Yes
    // is given. This happens on a zero-time timer, so it acts once the dialog is up.
    CDialog::OnShowForTesting = [&, Shown = CDialog::OnShowForTesting](CDialog *Dialog) {
        if (Dialog->ConfirmBox()) { // the many's question: ticked, then Yes
            QTimer::singleShot(0, Dialog->Form(), [Dialog] {
                Dialog->ConfirmBox()->SetChecked(true);
                Dialog->ConfirmBox()->OnClick(Dialog->ConfirmBox());
                Dialog->Form()->ModalResult = mrYes;
            });
            return;
        }
        Shown(Dialog);
    };
    // Chooses all 30 rows, numbered 0 to 29.
    QList<int32_t> Rows(30);
    std::iota(Rows.begin(), Rows.end(), 0);
    F.PackageList->SetChosenItems(Rows);
    Dispatch([&] { F.Chosen_Uninstall->Click(); });
    // The click starts the run at once, before any removal has finished.
    ASSERT_TRUE(F.RequestRunning());
    // Stopped after a few: what went is written as it went.
    ASSERT_TRUE(WaitUntil([&] { return ReadHistory().size() >= 2; }, 60000));
    Dispatch([&] { F.Cancel_Request->Click(); });
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
    const QList<THistoryEntry> Read = ReadHistory();
    // At least the two removals plus one summary line.
    ASSERT_GE(Read.size(), 3);
    EXPECT_EQ(Read.first().Outcome, QStringLiteral("not tried"));
    // Every entry except the summary was tried. With 4 removed, the summary's detail starts "26
    // packages: the uninstall was cancelled (26). ", since both places take the same number.
    const qsizetype Tried = Read.size() - 1;
    // The summary line stands for many packages, so it carries no single name.
    EXPECT_TRUE(Read.first().Name.isEmpty());
    EXPECT_TRUE(Read.first().Detail.startsWith(QStringLiteral("%1 packages: the uninstall was cancelled (%1). ").arg(30 - Tried)))
        << Read.first().Detail.toStdString();
    for (const THistoryEntry &E : Read.mid(1))
        EXPECT_EQ(E.Outcome, QStringLiteral("removed")) << E.Name.toStdString();
}
