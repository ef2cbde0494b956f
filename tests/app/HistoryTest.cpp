// The history of removals, exports and launches: its file, kept safe from what may stand in its
// place, and the window that lists it.

#include "AppTest.h"

#include "Pakvista.History.h"
#include "Pakvista.HistoryWindow.h"
#include "Platform.Files.h"
#include "TestSystem.h"
#include "Toolkit.Dialogs.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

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
    void SetUp() override
    {
        TMainFormTest::SetUp();
        Clear();
        SetClock([] { return 46000.5; });
    }
    void TearDown() override
    {
        SetClock(nullptr);
        Clear();
        TMainFormTest::TearDown();
    }
    static void Clear()
    {
        for (const QString &File : {HistoryFileName(), OlderHistoryFileName()})
            if (EntryKind(File) != TEntryKind::None && EntryKind(File) != TEntryKind::Folder)
                QFile::remove(File);
            else if (EntryKind(File) == TEntryKind::Folder)
                QDir(File).removeRecursively();
        QDir().mkpath(QFileInfo(HistoryFileName()).absolutePath());
    }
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
    Entry.Detail = QStringLiteral("line one\nline \"two\"");
    QString Problem;
    RecordHistory(Entry, &Problem);
    RecordHistory(Removal(QStringLiteral("Contoso.Beta"), QStringLiteral("refused")), &Problem);
    EXPECT_TRUE(Problem.isEmpty()) << Problem.toStdString();
    const QByteArray Bytes = ReadFileBytes(HistoryFileName());
    EXPECT_EQ(Bytes.count('\n'), 2); // one object a line, whatever the detail holds
    EXPECT_TRUE(Bytes.startsWith("{\"action\":\"removal\"")) << Bytes.toStdString();
    const QList<THistoryEntry> Read = ReadHistory();
    ASSERT_EQ(Read.size(), 2);
    EXPECT_EQ(Names(Read), (QStringList{"Contoso.Beta refused", "Contoso.Alpha removed"}));
    Entry.Time = DateTimeToUnixMSecs(46000.5);
    EXPECT_EQ(Read[1], Entry); // the full name, the version and the reason come back as they went
    EXPECT_TRUE(QFile::permissions(HistoryFileName()) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(HistoryFileName()) & QFileDevice::ReadOther);
}

TEST_F(HistoryTest, WhatStandsInTheFilesPlaceIsNeitherFollowedNorWaitedOn)
{
    const QString Bait = Root.Path() + QStringLiteral("/bait.txt");
    struct TCase
    {
        const char *What;
        std::function<bool()> Plant;
    };
    const TCase Cases[] = {
        {"a link to a file", [&] { return MakeLink(Bait, HistoryFileName()); }},
        {"a dangling link", [&] { return MakeLink(Root.Path() + QStringLiteral("/nowhere"), HistoryFileName()); }},
        {"a FIFO", [&] { return MakeFifo(HistoryFileName()); }},
        {"a folder", [&] { return QDir().mkpath(HistoryFileName()); }},
    };
    for (const TCase &C : Cases) {
        Clear();
        QFile Out(Bait);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.close();
        if (!C.Plant())
            continue; // a FIFO where the system has none, a link where it may not be made
        QString Problem;
        RecordHistory(Removal(QStringLiteral("Contoso.Alpha")), &Problem);
        EXPECT_TRUE(Problem.startsWith(QStringLiteral("The history is not kept: "))) << C.What << ": " << Problem.toStdString();
        EXPECT_EQ(QFileInfo(Bait).size(), 0) << C.What;
        EXPECT_FALSE(QFileInfo::exists(Root.Path() + QStringLiteral("/nowhere"))) << C.What;
        QString ReadProblem;
        EXPECT_TRUE(ReadHistory(&ReadProblem).isEmpty()) << C.What;
    }
}

TEST_F(HistoryTest, ATornLastLineIsPassedOverAndTheNextEntryStillReads)
{
    RecordHistory(Removal(QStringLiteral("Contoso.Alpha")));
    // A crash in the middle of a line, and a line written by hand.
    AppendToFile(HistoryFileName(), "{\"time\":\"2026-01-01T00:00:00Z\",\"action\":\"remo");
    RecordHistory(Removal(QStringLiteral("Contoso.Beta")));
    AppendToFile(HistoryFileName(), "not json at all\n[1,2]\n{\"action\":\"removal\"}\n");
    // The entry after the torn line starts a line of its own, and is read.
    EXPECT_EQ(Names(ReadHistory()), (QStringList{"Contoso.Beta removed", "Contoso.Alpha removed"}));
}

TEST_F(HistoryTest, AFilePastItsSizeMovesAsideSoTheHistoryCannotGrowWithoutEnd)
{
    // A file already past the limit (written by an older program, or by hand).
    QByteArray Big;
    const QByteArray Line = HistoryLine(Removal(QStringLiteral("Contoso.Old"))).toUtf8() + '\n';
    while (Big.size() <= HistoryRotateSize)
        Big += Line;
    AppendToFile(HistoryFileName(), Big);
    AppendToFile(OlderHistoryFileName(), Line); // the one before goes
    RecordHistory(Removal(QStringLiteral("Contoso.New")));
    EXPECT_LT(QFileInfo(HistoryFileName()).size(), 1024);
    EXPECT_EQ(QFileInfo(OlderHistoryFileName()).size(), Big.size());
    const QList<THistoryEntry> Read = ReadHistory();
    EXPECT_EQ(Read.size(), Big.count('\n') + 1);
    EXPECT_EQ(Read.first().Name, QStringLiteral("Contoso.New"));
    // Together they stay within twice the limit, however much is recorded (here three times the
    // limit, in entries with a long reason).
    for (int I = 0; I < 2000; ++I) {
        THistoryEntry Entry = Removal(QStringLiteral("Contoso.Many%1").arg(I), QStringLiteral("refused"));
        Entry.Detail = QString(1500, QLatin1Char('r'));
        RecordHistory(Entry);
    }
    EXPECT_LE(QFileInfo(HistoryFileName()).size() + QFileInfo(OlderHistoryFileName()).size(), 2 * HistoryRotateSize);
}

TEST_F(HistoryTest, TheWindowListsSearchesAndCopies)
{
    RecordHistory(Removal(QStringLiteral("Contoso.Alpha")));
    RecordHistory({0, QStringLiteral("export"), QStringLiteral("saved"), {}, {}, {}, QStringLiteral("/home/u/list.txt")});
    RecordHistory(Removal(QStringLiteral("Contoso.Beta"), QStringLiteral("refused")));
    THistoryWindow Window(nullptr, ReadHistory());
    EXPECT_EQ(Window.History_List->ItemCount(), 3);
    EXPECT_EQ(Window.History_Count->Caption(), QStringLiteral("3 entries"));
    EXPECT_TRUE(Window.History_List->ItemText(0).contains(
        QStringLiteral("removal refused  Contoso.Beta 1.0.0.0 (Contoso.Beta_1.0.0.0_x64__p)")))
        << Window.History_List->ItemText(0).toStdString();
    Window.History_Search->SetText(QStringLiteral("EXPORT"));
    EXPECT_EQ(Window.History_List->ItemCount(), 1);
    EXPECT_EQ(Window.History_Count->Caption(), QStringLiteral("1 of 3"));
    Window.History_Search->SetText(QString());
    Dispatch([&] { Window.History_Copy->Click(); });
    const QStringList Copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(Copied.size(), 3);
    EXPECT_TRUE(Copied[2].contains(QStringLiteral("removal removed  Contoso.Alpha"))) << Copied[2].toStdString();
}

TEST_F(HistoryTest, RemovalsExportsAndLaunchesOfTheWindowAreRecorded)
{
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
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
    PressKey(F.PackageList, Qt::Key_Delete); // nothing can go: said, not run
    EXPECT_EQ(Dialogs.last().Title, QStringLiteral("Nothing can be uninstalled"));
    EXPECT_TRUE(ReadHistory().isEmpty());

    F.PackageList->SetChosenItems({RowOf(QStringLiteral("Contoso.Runtime")), RowOf(QStringLiteral("Contoso.Alpha")),
                                   RowOf(QStringLiteral("Contoso.Shell"))});
    PressKey(F.PackageList, Qt::Key_Delete);
    ASSERT_TRUE(
        WaitUntil([&] { return !F.RequestRunning() && Dialogs.last().Title == QStringLiteral("Uninstall finished"); }, 60000));
    const QList<THistoryEntry> Read = ReadHistory();
    EXPECT_EQ(Names(Read), (QStringList{"Contoso.Shell not tried", "Contoso.Runtime removed", "Contoso.Alpha removed"}))
        << Dialogs.last().Text.toStdString();
    ASSERT_EQ(Read.size(), 3);
    EXPECT_TRUE(Read[0].Detail.contains(QStringLiteral("system package"))) << Read[0].Detail.toStdString();
    EXPECT_TRUE(Read[2].FullName.startsWith(QStringLiteral("Contoso.Alpha_1.0.0.0_x64__")));
    EXPECT_EQ(Read[2].Version, QStringLiteral("1.0.0.0"));
}
