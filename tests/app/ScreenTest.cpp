// Fitting any screen and coming back as it was left: placement on a screen, the size limits,
// the remembered window, the window's edge and the scroll bars.

#include "AppTest.h"

#include "Pakvista.Settings.h"
#include "Platform.Files.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace {

class ScreenTest : public TMainFormTest
{
protected:
    // With something that is no regular file planted at the settings file's name: nothing is read
    // (nor does reading hang), nothing written, Elsewhere left as it was, and the window starts.
    void ExpectNeitherReadNorWritten(const char *What, const QString &Elsewhere)
    {
        const QString File = ArrangementFileName();
        const QByteArray Before = QFile::exists(Elsewhere) ? ReadFileBytes(Elsewhere) : QByteArray();
        const bool WasLink = QFileInfo(File).isSymLink();
        // Read on a thread of its own, so that a read that hangs can be let go.
        QString Problem;
        std::atomic<bool> Read{false};
        std::optional<TWindowArrangement> Saved;
        std::thread Reader([&] {
            Saved = LoadArrangement(&Problem);
            Read = true;
        });
        const bool InTime = WaitUntil([&] { return Read.load(); }, 5000);
        if (!InTime) {
            WakeFifoReader(File);
        }
        Reader.join();
        EXPECT_TRUE(InTime) << What;
        EXPECT_FALSE(Saved.has_value()) << What;
        EXPECT_FALSE(Problem.isEmpty()) << What;
        EXPECT_FALSE(LoadHideFrameworks()) << What;

        QString NotWritten;
        SaveArrangement(TWindowArrangement{QRect(1, 2, 640, 480), false, 200}, &NotWritten);
        SaveHideFrameworks(true);
        EXPECT_FALSE(NotWritten.isEmpty()) << What;
        EXPECT_EQ(QFileInfo(File).isSymLink(), WasLink) << What;
        EXPECT_EQ(QFile::exists(Elsewhere) ? ReadFileBytes(Elsewhere) : QByteArray(), Before) << What;

        // The window starts, centred, and closes all the same.
        Form = std::make_unique<TForm1>();
        Form->RestoreArrangement();
        Form->show();
        EXPECT_TRUE(Form->close()) << What;
        Form.reset();
    }
};

} // namespace

TEST(PlaceOnScreen, AWindowNeverOpensLargerThanOrBeyondTheScreen)
{
    const QRect Screen(0, 0, 800, 500); // 1600 x 1000 at scale 2
    const QSize Minimum(300, 200);
    struct Case { QSize Size; QPoint Centre; QRect Placed; };
    const Case Cases[] = {
        {{400, 300}, Screen.center(), QRect(200, 100, 400, 300)},   // fits: centred as before
        {{984, 693}, Screen.center(), QRect(0, 0, 800, 500)},       // too large: the whole area
        {{984, 300}, Screen.center(), QRect(0, 100, 800, 300)},
        {{400, 300}, QPoint(790, 490), QRect(400, 200, 400, 300)},  // centred over a window at the edge
        {{400, 300}, QPoint(-50, -80), QRect(0, 0, 400, 300)},
        {{100, 100}, Screen.center(), QRect(250, 150, 300, 200)},   // never below the minimum
    };
    for (const Case &C : Cases)
        EXPECT_EQ(PlaceOnScreen(C.Size, Minimum, C.Centre, Screen), C.Placed) << C.Size.width() << "x" << C.Size.height();
    // A screen smaller than the minimum: the title bar's corner stays on it.
    EXPECT_EQ(PlaceOnScreen({984, 693}, {700, 400}, QPoint(100, 100), QRect(0, 0, 640, 360)).topLeft(), QPoint(0, 0));
}

TEST_F(ScreenTest, AtItsSmallestSizeEveryPartIsUsableAndNothingOverlaps)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 0);
    F.resize(200, 100);
    EXPECT_EQ(F.size(), F.minimumSize());
    auto InWindow = [&](QWidget *W) { return QRect(W->mapTo(&F, QPoint(0, 0)), W->size()); };
    const QRect Search = InWindow(F.Search_Filter);
    for (QWidget *Button : {F.CButton6, F.CButton8, F.CButton7}) {
        EXPECT_FALSE(InWindow(Button).intersects(Search));
        EXPECT_TRUE(F.rect().contains(InWindow(Button)));
    }
    EXPECT_TRUE(F.rect().contains(Search));
    EXPECT_GE(F.PackageList->height(), F.PackageList->ItemHeight());
    EXPECT_TRUE(F.rect().contains(InWindow(F.Pkg_Name)));
    EXPECT_GE(F.PackageList->width(), 200); // the details panel leaves the list its room
}

TEST_F(ScreenTest, TheWindowComesBackAsItWasLeft)
{
    QFile::remove(ArrangementFileName());
    TForm1 &F = StartForm();
    F.setGeometry(40, 30, 720, 480);
    F.ViewBox->resize(320, F.ViewBox->height());
    ASSERT_TRUE(F.close());
    Form.reset();

    Form = std::make_unique<TForm1>();
    Form->RestoreArrangement();
    EXPECT_EQ(Form->geometry(), QRect(40, 30, 720, 480));
    EXPECT_EQ(Form->ViewBox->width(), 320);
    EXPECT_FALSE(Form->windowState() & Qt::WindowMaximized);

    // Maximised: it comes back maximised, over the size it had before.
    Form->show();
    Form->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return Form->isMaximized(); }));
    ASSERT_TRUE(Form->close());
    Form = std::make_unique<TForm1>();
    Form->RestoreArrangement();
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form->geometry(), QRect(40, 30, 720, 480));
}

TEST_F(ScreenTest, AWindowFittedToASmallerScreenKeepsTheSizeTheUserLeftItAt)
{
    // Left larger than this screen holds (as a session at 192 DPI finds a window left at 96): it
    // comes back fitted, and the size kept for the next start is still the user's.
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect Left(Screen.topLeft() + QPoint(10, 10), Screen.size() + QSize(315, 190));
    SaveArrangement(TWindowArrangement{Left, false, 0});
    Form = std::make_unique<TForm1>();
    Form->RestoreArrangement();
    ASSERT_TRUE(Screen.contains(Form->geometry())) << "not fitted to the screen";
    ASSERT_TRUE(Form->close());
    std::optional<TWindowArrangement> Kept = LoadArrangement();
    ASSERT_TRUE(Kept.has_value());
    EXPECT_EQ(Kept->Geometry.size(), Left.size());

    // Once the user gives it a size of their own, that is kept.
    Form = std::make_unique<TForm1>();
    Form->RestoreArrangement();
    Form->resize(Form->minimumSize().expandedTo(QSize(700, 450)));
    const QSize Chosen = Form->size();
    ASSERT_TRUE(Form->close());
    Kept = LoadArrangement();
    ASSERT_TRUE(Kept.has_value());
    EXPECT_EQ(Kept->Geometry.size(), Chosen);
}

TEST_F(ScreenTest, ASavedPlaceNoScreenHasNowOrADamagedFileIsPassedOver)
{
    const QString File = ArrangementFileName();
    QDir().mkpath(QFileInfo(File).absolutePath());
    auto Write = [&](const QByteArray &Text) {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(Text);
    };
    struct Case { const char *What; QByteArray Text; bool Noted; };
    const Case Cases[] = {
        {"a place on a screen that is gone", "[MainWindow]\nGeometry=@Rect(5000 4000 700 400)\nMaximized=false\nDetailsWidth=300\n", false},
        {"a damaged file", "[MainWindow\nGeometry=@Rect(10 10 700 400\n\x01\x02\x03", true},
        {"values of other kinds", "[MainWindow]\nGeometry=somewhere\nMaximized=perhaps\nDetailsWidth=-5\n", true},
    };
    const QScreen *Screen = QGuiApplication::primaryScreen();
    for (const Case &C : Cases) {
        Write(C.Text);
        QString Problem;
        LoadArrangement(&Problem);
        EXPECT_EQ(!Problem.isEmpty(), C.Noted) << C.What << ": " << Problem.toStdString();
        Form = std::make_unique<TForm1>();
        Form->RestoreArrangement(); // starts all the same, centred on the screen
        EXPECT_EQ(Form->geometry().center(), Screen->availableGeometry().center()) << C.What;
        EXPECT_TRUE(Screen->availableGeometry().contains(Form->geometry())) << C.What;
        Form.reset();
        // What the window saves next replaces what could not be read.
        SaveArrangement(TWindowArrangement{QRect(20, 30, 640, 480), false, 250});
        const std::optional<TWindowArrangement> Back = LoadArrangement();
        ASSERT_TRUE(Back.has_value()) << C.What;
        EXPECT_EQ(Back->Geometry, QRect(20, 30, 640, 480)) << C.What;
    }
    QFile::remove(File);
}

TEST_F(ScreenTest, TheMenuBarFitsEveryWidthWithNothingOverlappedOrOutOfReach)
{
    // From the least width to a wide screen (640 is a 1280-pixel screen at scale 2): every
    // part of the menu bar is shown, inside the window, over no other, and a click at its
    // middle reaches it; the details panel keeps room for its sections.
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 0);
    EXPECT_LE(F.minimumWidth(), 640);
    EXPECT_LE(F.minimumHeight(), 400);
    const QList<QWidget *> Parts = {
        F.Label3, F.CButton6, F.CButton8, F.CButton7, F.Search_Filter, F.Count_Info, F.Filter_HideFrameworks};
    auto InWindow = [&](QWidget *W) { return QRect(W->mapTo(&F, QPoint(0, 0)), W->size()); };
    for (const int Width : {F.minimumWidth(), 520, 640, 760, 800, 900, 940, 1000, 1300}) {
        for (const int Height : {F.minimumHeight(), 700}) {
            F.resize(Width, Height);
            for (qsizetype I = 0; I < Parts.size(); ++I) {
                QWidget *Part = Parts[I];
                const QRect R = InWindow(Part);
                EXPECT_FALSE(Part->isHidden()) << Width << " " << I;
                EXPECT_TRUE(F.rect().contains(R)) << Width << " " << I;
                for (qsizetype J = I + 1; J < Parts.size(); ++J)
                    EXPECT_FALSE(R.intersects(InWindow(Parts[J]))) << Width << " " << I << " over " << J;
                QWidget *Hit = F.childAt(R.center());
                EXPECT_TRUE(Hit == Part || Part->isAncestorOf(Hit)) << Width << " " << I;
            }
            // Below the menu bar, however many rows it has: the list and the details panel.
            EXPECT_GE(InWindow(F.CPanel1).top(), InWindow(F.CPanel2).bottom()) << Width;
            EXPECT_GE(F.PackageList->height(), F.PackageList->ItemHeight()) << Width << "x" << Height;
            EXPECT_GE(F.PropsContainer->height(), 2 * F.CMinimisePanel3->HandleSize()) << Width << "x" << Height;
            EXPECT_TRUE(F.rect().contains(InWindow(F.ViewBox))) << Width << "x" << Height;
        }
    }
}

TEST_F(ScreenTest, ASettingsFileThatIsAFifoOrALinkIsNeitherReadNorWritten)
{
    // A FIFO in the file's place would hold the start for good; a link there, even one that
    // points nowhere yet, must not take what is written elsewhere.
    const QString File = ArrangementFileName();
    QDir().mkpath(QFileInfo(File).absolutePath());
    const QString Elsewhere = QFileInfo(File).absolutePath() + QStringLiteral("/elsewhere.ini");
    struct Case
    {
        const char *What;
        std::function<bool()> Plant;
    };
    const Case Cases[] = {
        {"a FIFO", [&] { return MakeFifo(File); }},
        {"a link to a file",
         [&] {
             QFile Target(Elsewhere);
             Target.open(QIODevice::WriteOnly);
             Target.write("[MainWindow]\nGeometry=@Rect(10 10 700 400)\nMaximized=false\nDetailsWidth=300\n");
             Target.close();
             return MakeLink(Elsewhere, File);
         }},
        {"a link that points nowhere yet", [&] { return MakeLink(Elsewhere, File); }},
    };
    for (const Case &C : Cases) {
        QFile::remove(File);
        QFile::remove(Elsewhere);
        ASSERT_TRUE(C.Plant()) << C.What;
        ExpectNeitherReadNorWritten(C.What, Elsewhere);
    }
    QFile::remove(File);
    QFile::remove(Elsewhere);
}

TEST_F(ScreenTest, ASettingsFileThatIsAFolderIsNeitherReadNorWritten)
{
    const QString File = ArrangementFileName();
    const QString Elsewhere = QFileInfo(File).absolutePath() + QStringLiteral("/elsewhere.ini");
    QFile::remove(File);
    ASSERT_TRUE(QDir().mkpath(File));
    ExpectNeitherReadNorWritten("a folder", Elsewhere);
    ASSERT_TRUE(QDir().rmdir(File));

    // A regular file is read and written as ever, replaced by a file of its own.
    SaveArrangement(TWindowArrangement{QRect(1, 2, 640, 480), true, 200});
    const std::optional<TWindowArrangement> Back = LoadArrangement();
    ASSERT_TRUE(Back.has_value());
    EXPECT_EQ(Back->Geometry, QRect(1, 2, 640, 480));
    EXPECT_TRUE(Back->Maximized);
    QFile::remove(File);
}

TEST_F(ScreenTest, PartsKeptAtAnEdgeFollowItWhileOutOfSight)
{
    // "Compact" keeps to the right edge of its section, which grew while the section was
    // closed; the line of a search that finds nothing spans the list's place, which grew while
    // the line was not shown, and so stands in its middle.
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    F.resize(1200, 800);
    ClickRow(F.PackageList, 0);
    ASSERT_TRUE(WaitSectionsSettled());
    F.ViewBox->resize(620, F.ViewBox->height());
    // On a display, Qt delivers a move it held back while the check box was out of sight as the
    // section opens; the box takes its place then for its distance to the edge.
    QMoveEvent HeldBack(F.Pkg_MiniSize->pos(), F.Pkg_MiniSize->pos());
    QCoreApplication::sendEvent(F.Pkg_MiniSize, &HeldBack);
    F.CMinimisePanel2->ToggleMinimised();
    ASSERT_TRUE(WaitSectionsSettled());
    ASSERT_GE(F.CMinimisePanel2->width(), 600);
    EXPECT_EQ(F.CMinimisePanel2->width() - F.Pkg_MiniSize->geometry().right() - 1, 8);
    EXPECT_LE(F.Label1->width() - F.Label1->Margins().Right, F.Pkg_MiniSize->x()); // the heading wraps before it

    Press(F.CButton1);
    F.Search_Filter->SetText(QStringLiteral("nothing is called this"));
    ASSERT_FALSE(F.NoMatch_Info->isHidden());
    EXPECT_EQ(F.NoMatch_Info->x(), 0);
    EXPECT_EQ(F.NoMatch_Info->width(), F.CPanel4->width());
}

TEST_F(ScreenTest, TheDetailsPanelTakesWhatTheListLeavesAndItsWidthBackWhenTheWindowGrows)
{
    AddPackage(TFixturePackage());
    QFile::remove(ArrangementFileName());
    // Left wide in a large window; opened in a small one (800 x 500, a small screen at scale 2).
    SaveArrangement(TWindowArrangement{QRect(20, 20, 800, 500), false, 595});
    Form = std::make_unique<TForm1>();
    Form->RestoreArrangement();
    Form->show();
    ASSERT_TRUE(WaitLoaded());
    TForm1 &F = *Form;
    ClickRow(F.PackageList, 0);
    ASSERT_EQ(F.width(), 800);
    EXPECT_GE(F.PackageList->width(), TForm1::ListMinWidth);
    EXPECT_LT(F.ViewBox->width(), 595);

    // The window grows (maximised): the panel has its width again; small again, it gives way.
    F.resize(1400, 900);
    EXPECT_EQ(F.ViewBox->width(), 595);
    F.resize(640, 500);
    EXPECT_GE(F.PackageList->width(), TForm1::ListMinWidth);
    F.resize(1400, 900);
    EXPECT_EQ(F.ViewBox->width(), 595);

    // Narrowed by the user, that is the width kept; widened past what the list leaves, it
    // stops there.
    F.ViewBox->resize(400, F.ViewBox->height());
    F.resize(700, 500);
    F.resize(1400, 900);
    EXPECT_EQ(F.ViewBox->width(), 400);
    F.ViewBox->resize(1300, F.ViewBox->height());
    EXPECT_GE(F.PackageList->width(), TForm1::ListMinWidth);
    const int32_t Widest = F.ViewBox->width();
    F.resize(700, 500);
    ASSERT_TRUE(F.close());
    EXPECT_EQ(LoadArrangement()->DetailsWidth, Widest);
}
