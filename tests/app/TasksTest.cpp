#include "AppTest.h"

#include "Pakvista.About.h"
#include "Platform.Files.h"
#include "Standin.PackageStore.h"
#include "Toolkit.Application.h"
#include "Toolkit.Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>

#include <unistd.h>

namespace {

QString ReadText(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

class TasksTest : public TMainFormTest
{
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        qputenv("PAKVISTA_OPENER", "true"); // what would be opened is only written to the log
        Application->OnException = [this](const QString &Message) { Errors.append(Message); };
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        TSaveDialog::OnShowForTesting = nullptr;
        qunsetenv("PAKVISTA_OPENER");
        TMainFormTest::TearDown();
    }

    QString LaunchLog() const { return ReadText(Root.Path() + QStringLiteral("/launch.log")); }

    // Shows the package of that name in the details panel.
    const TAppPackage &Show(const QString &Name)
    {
        ClickRow(Form->PackageList, RowOf(Name));
        return Packages[SelectedPackage];
    }

    // The export, with the save dialog answered: a name and a filter (1 or 2), or cancelled.
    void Export(const QString &FileName, int Filter, bool Accept = true)
    {
        TSaveDialog::OnShowForTesting = [FileName, Filter, Accept](TSaveDialog *, QFileDialog *Dialog) {
            QTimer::singleShot(0, Dialog, [Dialog, FileName, Filter, Accept] {
                Dialog->selectNameFilter(Dialog->nameFilters().value(Filter - 1));
                Dialog->selectFile(FileName);
                QDialog *Plain = Dialog; // accepting checks the name as the user's click does
                Accept ? Plain->accept() : Plain->reject();
            });
        };
        Press(Form->CButton8);
        TSaveDialog::OnShowForTesting = nullptr;
    }

    QStringList Errors;
};

TFixturePackage WithApplications(const QString &Name, const QString &ApplicationsXml, const QString &State = QString())
{
    TFixturePackage P;
    P.Name = Name;
    P.ApplicationsXml = ApplicationsXml;
    P.State = State;
    return P;
}

} // namespace

TEST_F(TasksTest, TheTaskButtonsAreThereInTheirOrder)
{
    TForm1 &F = StartForm();
    const QList<CButton *> Buttons = {F.CButton2, F.CButton3, F.CButton5, F.CButton9, F.CButton4};
    const QStringList Texts = {"Launch Default", "Browse Location", "Open Manifest", "Copy execute command", "Uninstall"};
    const QList<CButtonIcon> Icons = {CButtonIcon::cicNext, CButtonIcon::cicSegoeFluent, CButtonIcon::cicSegoeFluent,
                                      CButtonIcon::cicSegoeFluent, CButtonIcon::cicNo};
    const QList<char16_t> Glyphs = {0, 0xE838, 0xEE40, 0xE62F, 0};
    const QList<int32_t> TopMargins = {3, 8, 3, 3, 8};
    for (qsizetype I = 0; I < Buttons.size(); ++I) {
        EXPECT_EQ(Buttons[I]->Text(), Texts[I]);
        EXPECT_EQ(Buttons[I]->ButtonIcon(), Icons[I]);
        if (Glyphs[I]) {
            EXPECT_EQ(Buttons[I]->BSegoeIcon(), QString(QChar(Glyphs[I])));
        }
        EXPECT_EQ(Buttons[I]->Margins().Top, TopMargins[I]);
        EXPECT_EQ(Buttons[I]->height(), 30);
        EXPECT_TRUE(Buttons[I]->UnderLine().Enable());
        EXPECT_EQ(Buttons[I]->Pen().Color, 0xDCDCDCu);
        if (I > 0) {
            EXPECT_GT(Buttons[I]->y(), Buttons[I - 1]->y());
        }
    }
}

TEST_F(TasksTest, LaunchBrowseOpenAndCopyReachTheSystem)
{
    const QString Folder = AddPackage(WithApplications(QStringLiteral("Contoso.Calc"), QStringLiteral("<Application Id=\"App\" Executable=\"Calc.exe\"/>\n"
                                                                                                  "<Application Id=\"Second\" Executable=\"Two.exe\"/>\n")));
    for (const char *Program : {"/Calc.exe", "/Two.exe"}) {
        QFile Script(Folder + QLatin1String(Program));
        ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
        Script.write("#!/bin/sh\n");
        Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TForm1 &F = StartForm();
    const TAppPackage P = Show(QStringLiteral("Contoso.Calc"));

    F.Pkg_Exec->SetItemIndex(1); // whatever row is selected, "Launch Default" starts the first
    Press(F.CButton2);
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("launch shell:appsFolder\\") + P.PackageFamilyName + QStringLiteral("!App:")));
    Press(F.CButton3);
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("open ") + NativePath(P.InstallLocation) + QLatin1Char('\n')));
    Press(F.CButton5);
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("open ") + NativePath(P.GetManifestLocation())));
    Press(F.CButton9);
    EXPECT_EQ(ClipboardText(), QStringLiteral("explorer.exe shell:appsFolder\\") + P.PackageFamilyName + QStringLiteral("!App"));

    // "Execute" runs the application of the row whose button was clicked.
    F.CMinimisePanel2->SetIsMinimised(false);
    ASSERT_TRUE(WaitSectionsSettled());
    const TRect Second = F.Pkg_Exec->ItemRect(1);
    F.Pkg_Exec->ScrollToItem(1);
    const QPoint Button = F.ControlListButton3->geometry().center();
    ClickRow(F.Pkg_Exec, 1, Button);
    EXPECT_GT(Second.Width(), 0);
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("!Second:"))) << LaunchLog().toStdString();
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TasksTest, APackageWithoutApplicationsSaysSo)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    Show(QStringLiteral("Contoso.Notes"));
    AnswerDialogs(mrOk);
    Press(F.CButton2);
    Press(F.CButton9);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to run application"));
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Unable to get run command"));
    for (const TShownDialog &D : Dialogs) {
        EXPECT_EQ(D.Text, QStringLiteral("This package has no applications."));
        EXPECT_EQ(D.Kind, CMessageType::ctInformation);
        EXPECT_EQ(D.Buttons, mbOK);
    }
    EXPECT_FALSE(LaunchLog().contains(QStringLiteral("launch")));
}

TEST_F(TasksTest, UninstallAsksAndRemovesOnlyOnYes)
{
    AddPackage(TFixturePackage());
    AddPackage(WithApplications(QStringLiteral("Contoso.System"), QString(), QStringLiteral("NonRemovable=True\n")));
    TForm1 &F = StartForm();
    auto Installed = [&](const char *Name) {
        for (const TStorePackage &P : ReadPackageStore(Root.StorePath()))
            if (P.Name == QLatin1String(Name))
                return true;
        return false;
    };

    Show(QStringLiteral("Contoso.Notes"));
    for (const int32_t Answer : {mrNo, mrCancel}) { // No, and the dialog closed
        AnswerDialogs(Answer);
        Press(F.CButton4);
        EXPECT_TRUE(Installed("Contoso.Notes"));
    }
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Are you sure?"));
    EXPECT_EQ(Dialogs[0].Text, QStringLiteral("Are you sure you wish to uninstall Contoso.Notes?"));
    EXPECT_EQ(Dialogs[0].Kind, CMessageType::ctQuestion);
    EXPECT_EQ(Dialogs[0].Buttons, mbYes | mbNo);

    AnswerDialogs(mrYes);
    Press(F.CButton4);
    EXPECT_FALSE(Installed("Contoso.Notes"));
    EXPECT_EQ(F.PackageList->ItemCount(), 2); // listed until the next reload
    EXPECT_EQ(Dialogs.size(), 3);

    // A system package: the attempt is made, then the note says it most likely stays.
    Dialogs.clear();
    Show(QStringLiteral("Contoso.System"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("This app is marked as system"));
    EXPECT_EQ(Dialogs[1].Text, QStringLiteral("Windows does not allow uninstalling this app. We tried uninstalling It anyways, "
                                              "but most likely It's still there."));
    EXPECT_EQ(Dialogs[1].Kind, CMessageType::ctError);
    EXPECT_TRUE(Installed("Contoso.System"));

    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.PackageList->ItemCount(), 1);
}

TEST_F(TasksTest, AHostileNameRemovesNothing)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 0);
    Packages[SelectedPackage].Name = QStringLiteral("x'; Get-AppxPackage * | Remove-AppxPackage; '");
    AnswerDialogs(mrYes);
    Press(F.CButton4);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("not a valid package name")));
    EXPECT_EQ(ReadPackageStore(Root.StorePath()).size(), 1);
}

TEST_F(TasksTest, ExportWritesTheListAsThePowerShellPrintedIt)
{
    AddPackage(TFixturePackage());
    StartForm();
    const QString Folder = Root.Path() + QStringLiteral("/exports");
    QDir().mkpath(Folder);

    // The name, the filter and the file written.
    struct Case { const char *Name; int Filter; const char *Written; };
    for (const Case &C : {Case{"list", 1, "list.txt"}, Case{"plain", 2, "plain"}, Case{"list.log", 1, "list.log"},
                          Case{"other.log", 2, "other.log"}}) {
        Export(Folder + QLatin1Char('/') + QLatin1String(C.Name), C.Filter);
        EXPECT_TRUE(QFile::exists(Folder + QLatin1Char('/') + QLatin1String(C.Written))) << C.Name << " " << C.Filter;
    }
    Export(Folder + QStringLiteral("/cancelled"), 1, false);
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/cancelled.txt")));

    // Byte for byte: UTF-16 LE with its mark, every line ended by CR LF, as the query read it.
    QFile File(Folder + QStringLiteral("/list.txt"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    const QStringList Lines = QueryPackageList();
    ASSERT_FALSE(Lines.isEmpty());
    EXPECT_EQ(Bytes, EncodeText(Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"), TEncoding::Unicode));
    EXPECT_TRUE(Bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(DecodeText(Bytes).contains(QStringLiteral("Name              : Contoso.Notes\r\n")));

    EXPECT_TRUE(Errors.isEmpty());

    // No list can come back (a folder stands where the list would go): it is said, and no
    // empty file is written in the list's place.
    QDir().mkpath(Root.Path() + QStringLiteral("/Temp/temp-applist.txt"));
    Export(Folder + QStringLiteral("/empty.txt"), 1);
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/empty.txt")));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("The list of installed packages could not be read."))) << Errors[0].toStdString();
}

TEST_F(TasksTest, AFailedExportIsShownAndLeavesTheUsersFileAsItWas)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    const QString Folder = Root.Path() + QStringLiteral("/exports");
    QDir().mkpath(Folder);
    const QString Existing = Folder + QStringLiteral("/list.txt");
    QFile Mine(Existing);
    ASSERT_TRUE(Mine.open(QIODevice::WriteOnly));
    Mine.write("my notes\n");
    Mine.close();

    // A folder that is not there: the error box says so, and nothing is written.
    Export(Folder + QStringLiteral("/gone/list"), 1);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("list.txt"))) << Errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/gone")));

    // A folder the user may not write to (where permissions apply; the system's administrator
    // writes anywhere): the user's file stays as it was.
    if (::geteuid() != 0) {
        QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Export(Existing, 1);
        QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(Errors.size(), 2);
    }
    EXPECT_EQ(ReadText(Existing), QStringLiteral("my notes\n"));
    EXPECT_TRUE(F.CButton8->isEnabled());
}

TEST_F(TasksTest, AboutWindowOpensEachLinkAndCloses)
{
    TForm1 &F = StartForm();
    F.move(100, 80);
    QStringList Hints;
    QSize Client;
    QPoint Centre, MainCentre = F.geometry().center();
    TModalResult Closed = mrNone;
    QTimer::singleShot(50, &F, [&] {
        ASSERT_NE(About, nullptr);
        Client = About->ClientArea()->size();
        Centre = About->geometry().center();
        EXPECT_EQ(About->Caption(), QStringLiteral("About "));
        EXPECT_EQ(About->BorderStyle(), TFormBorderStyle::bsDialog);
        EXPECT_EQ(About->Label3->Caption(), QStringLiteral("Version 1.1.0"));
        EXPECT_EQ(About->Label5->Caption(), QStringLiteral("Find me on"));
        EXPECT_EQ(About->Label1->geometry(), QRect(40, 32, 359, 73));
        for (CButton *Link : {About->CButton2, About->CButton3, About->CButton4, About->CButton5, About->CButton6, About->CButton7}) {
            Hints.append(Link->Hint());
            EXPECT_EQ(Link->size(), QSize(50, 45));
            EXPECT_EQ(Link->y(), 291);
            Press(Link);
        }
        // The link follows the hint whatever its case; a hint that is none of them opens nothing.
        About->CButton2->SetHint(QStringLiteral("EMAIL"));
        Press(About->CButton2);
        About->CButton3->SetHint(QStringLiteral("Mastodon"));
        Press(About->CButton3);
        // A theme change recolours the labels, not the buttons.
        ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceDark);
        for (TLabel *Label : {About->Label1, About->Label2, About->Label3, About->Label4, About->Label5})
            EXPECT_EQ(Label->Font().Color, About->Font().Color);
        EXPECT_TRUE(WaitUntil([] { return IsDarkColor(About->Color()); })); // after its colour fade
        EXPECT_FALSE(IsDarkColor(About->Label1->Font().Color));
        ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceLight);
        EXPECT_TRUE(IsDarkColor(About->Label1->Font().Color));
        Press(About->CButton1);
        Closed = About->ModalResult;
    });
    Press(F.CButton7);
    EXPECT_EQ(About, nullptr); // destroyed when closed
    EXPECT_EQ(Closed, mrClose);
    EXPECT_EQ(Client, QSize(434, 441));
    EXPECT_LE((Centre - MainCentre).manhattanLength(), 2);
    EXPECT_EQ(Hints, QStringList({"Email", "Website", "YouTube", "X (Twitter)", "GitHub", "Threads"}));
    const TAboutSettings &Links = AboutSettings();
    const QString Log = LaunchLog();
    for (const QString &Address : {Links.Email, Links.Website, Links.YouTube, Links.X, Links.GitHub, Links.Threads}) {
        EXPECT_FALSE(Address.isEmpty());
        EXPECT_TRUE(Log.contains(QStringLiteral("open ") + Address + QLatin1Char('\n'))) << Address.toStdString();
    }
    EXPECT_EQ(Log.count(QStringLiteral("open ") + Links.Email + QLatin1Char('\n')), 2);
    EXPECT_EQ(Log.count(QStringLiteral("open ")), 7);
    EXPECT_EQ(Errors, QStringList({"Missing social resource"}));
    EXPECT_TRUE(Links.Email.startsWith(QLatin1String("mailto:")));
}

TEST_F(TasksTest, TheAboutWindowIsDrawnEveryTimeItOpens)
{
    TForm1 &F = StartForm();
    TPaintCounter Counter;
    for (int I = 0; I < 5; ++I) {
        bool Painted = false;
        QTimer::singleShot(0, &F, [&] {
            Counter.Watch(About);
            Painted = WaitUntil([&] { return Counter.Paints > 0; }, 2000);
            Press(About->CButton1);
        });
        Press(F.CButton7);
        EXPECT_TRUE(Painted) << "opening " << I;
    }
}

TEST_F(TasksTest, FromTheDemoSystemUninstallAndExport)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    ASSERT_EQ(F.PackageList->ItemCount(), 30);
    Show(QStringLiteral("Microsoft.BingWeather"));
    AnswerDialogs(mrYes);
    Press(F.CButton4);
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.PackageList->ItemCount(), 29);
    EXPECT_EQ(RowOf(QStringLiteral("Microsoft.BingWeather")), -1);

    const QString Exported = Root.Path() + QStringLiteral("/packages.txt");
    Export(Exported.chopped(4), 1);
    const QString Text = DecodeText(ReadFileBytes(Exported));
    for (const TAppPackage &P : Packages)
        EXPECT_TRUE(Text.contains(QStringLiteral("PackageFullName   : ") + P.PackageFullName)) << P.Name.toStdString();
    EXPECT_TRUE(Errors.isEmpty());
}
