/*
 * Runs FXForm windows through theme changes under a fixture registry. It covers light and dark
 * colours, fonts and tooltips, custom colours, the animated colour fade, registry and accent
 * watching, the dimming smoke overlay, full screen, title-bar colours, the update lock and
 * painting on show. The fixture writes a light-theme registry before InitializeTheme and finalises
 * the theme after each test. MakeForm attaches a callback that records every theme-change kind,
 * along with the dark flag and accent it reported. Tests read that list to see which kind of
 * update a change produced.
 */
#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Lumo.Forms.h"
#include "Lumo.ThemeManager.h"
#include "Lumo.ToolTip.h"
#include "Toolkit.Application.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// The two registry texts differ only in AppsUseLightTheme: 1 for light, 0 for dark.
const char *LightRegistry = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                            "\"AppsUseLightTheme\"=dword:00000001\n";
const char *DarkRegistry = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                           "\"AppsUseLightTheme\"=dword:00000000\n";

class FormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written before InitializeTheme so the theme reads light from the start.
        Root.WriteRegistry(QString::fromLatin1(LightRegistry));
        InitializeTheme();
    }
    // FinalizeTheme pairs with SetUp's InitializeTheme so each test starts from a fresh theme.
    void TearDown() override { FinalizeTheme(); }

    // A window that records its theme changes.
    std::unique_ptr<FXForm> MakeForm()
    {
        auto Form = std::make_unique<FXForm>();
        // The callback captures the fixture, so the form must not outlive the test.
        Form->OnThemeChange = [this](FXForm *, FXThemeType Kind, bool Dark, TColor Accent) {
            Changes.append(Kind);
            LastDark = Dark;
            LastAccent = Accent;
        };
        return Form;
    }

    TFixtureRoot Root;
    // Theme-change kinds in arrival order; LastDark and LastAccent hold the most recent call's
    // arguments.
    QList<FXThemeType> Changes;
    bool LastDark = false;
    TColor LastAccent = 0;
};

} // namespace

TEST_F(FormsTest, HiddenUpdateSetsTheColourAtOnceAndReportsTheKind)
{
    auto Form = MakeForm();
    // A hidden new form already carries the light background, font, Mica flag, alpha 251 and the
    // light tooltip class.
    EXPECT_EQ(Form->Color(), 0xF3F3F3u);
    EXPECT_EQ(Form->Font().Name, QStringLiteral("Segoe UI"));
    EXPECT_EQ(Form->Font().Height(), 22);
    EXPECT_TRUE(Form->MicaEffect());
    EXPECT_EQ(Form->AlphaBlendValue(), 251);
    EXPECT_EQ(Application->HintWindowClass(), &NewHintWindow<FXLightTooltip>);

    // On a hidden form the update applies at once, reports one Redraw and leaves no window locked.
    Form->UpdateTheme(true);
    ASSERT_EQ(Changes.size(), 1);
    EXPECT_EQ(Changes.last(), FXThemeType::Redraw);
    EXPECT_EQ(LockedWindow(), nullptr);

    ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceDark); // tells every open window
    // The change arrives as AppTheme, with dark on and the manager's current accent. It swaps
    // background, font colour, tooltip class and the pressed caption-button colour together.
    EXPECT_EQ(Changes.last(), FXThemeType::AppTheme);
    EXPECT_TRUE(LastDark);
    EXPECT_EQ(LastAccent, ThemeManager->AccentColor());
    EXPECT_EQ(Form->Color(), 0x202020u);
    EXPECT_EQ(Form->Font().Color, 0xFFFFFFu);
    EXPECT_EQ(Application->HintWindowClass(), &NewHintWindow<FXDarkTooltip>);
    EXPECT_EQ(Form->CustomTitleBar.ButtonPressedBackgroundColor, 0x3E3E3Eu);
    EXPECT_EQ(LockedWindow(), nullptr);
}

TEST_F(FormsTest, CustomColoursAreUsedWhenEnabledAndRepaintWhenChanged)
{
    auto Form = MakeForm();
    // Setting a colour while custom colours are disabled notifies the form but leaves its colour
    // alone.
    Form->CustomColors()->SetLightBackGround(0x00FF00);
    EXPECT_EQ(Form->Color(), 0xF3F3F3u); // not enabled yet, but the window was told
    EXPECT_EQ(Changes.size(), 1);
    Form->CustomColors()->SetEnabled(true);
    // Once enabled, both the background and the font colour come from the custom set.
    EXPECT_EQ(Form->Color(), 0x00FF00u);
    EXPECT_EQ(Changes.last(), FXThemeType::AppTheme);
    EXPECT_EQ(Form->Font().Color, Form->CustomColors()->LightForeGround());
}

TEST_F(FormsTest, VisibleUpdateFadesTheColour)
{
    auto Form = MakeForm();
    Form->show();
    // Waiting for visibility puts the form in the state where theme changes fade instead of
    // jumping.
    ASSERT_TRUE(WaitUntil([&] { return Form->isVisible(); }));
    EXPECT_TRUE(Form->CustomTitleBar.Enabled);
    EXPECT_EQ(Form->CustomTitleBar.Control, Form->TitleBarControl());
    EXPECT_EQ(Form->GetTitlebarHeight(), Form->TitleBarControl()->height());

    QList<TColor> Seen;
    ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceDark);
    EXPECT_NE(Form->Color(), 0x202020u); // the fade has the colour now
    ASSERT_TRUE(WaitUntil([&] {
        // Records each distinct colour the fade passes through until it reaches the dark
        // background.
        if (Seen.isEmpty() || Seen.last() != Form->Color())
            Seen.append(Form->Color());
        return Form->Color() == 0x202020u;
    }));
    // Half-way steps from 0xF3F3F3 towards 0x202020 showed before the final colour.
    EXPECT_TRUE(Seen.contains(MixColors(0xF3F3F3, 0x202020, 124)) || Seen.contains(MixColors(0xF3F3F3, 0x202020, 107)));
    // The fade holds the update lock, which must be released once it ends.
    EXPECT_TRUE(WaitUntil([] { return LockedWindow() == nullptr; }));

    // With animation switched off, the change lands at once and no lock is taken.
    Form->SetAllowThemeChangeAnimation(false);
    ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceLight);
    EXPECT_EQ(Form->Color(), 0xF3F3F3u);
    EXPECT_EQ(LockedWindow(), nullptr);
}

TEST_F(FormsTest, EditingTheRegistrySwitchesARunningWindow)
{
    auto Form = MakeForm();
    Form->SetAllowThemeChangeAnimation(false);
    Form->show();
    // Only the registry changes here; the running theme must notice it by itself within 3 s.
    Root.WriteRegistry(QString::fromLatin1(DarkRegistry));
    EXPECT_TRUE(WaitUntil([&] { return Form->Color() == 0x202020u; }, 3000));
}

TEST_F(FormsTest, AccentChangeReachesTheWindow)
{
    auto Form = MakeForm();
    Form->SetAllowThemeChangeAnimation(false);
    // Queued events from making the form are delivered first, so the baseline count already
    // includes them.
    DeliverQueuedEvents();
    const qsizetype Before = Changes.size(); // what its making brought is already there
    // The light setting is written again unchanged, so only the accent differs.
    Root.WriteRegistry(QString::fromLatin1(LightRegistry)
                       + QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:ff107c10\n"));
    EXPECT_TRUE(WaitUntil([&] { return Changes.size() > Before; }, 3000));
}

TEST_F(FormsTest, SmokeCoversAndFadesAway)
{
    auto Form = MakeForm();
    Form->setMinimumSize(300, 200);
    Form->resize(400, 300);
    Form->show();
    Form->SetSmokeEffect(true);
    EXPECT_TRUE(Form->Smoke()->isVisible());
    // 150 is the dimming alpha while the smoke is on; it returns to 0 when the smoke goes off.
    EXPECT_EQ(Form->SmokeAlpha(), 150);
    // The whole window is dimmed, its title bar and caption buttons included.
    EXPECT_EQ(Form->Smoke()->geometry(), Form->rect());
    // A point 70 px left of the right edge lies in the caption-button area, and the smoke is on
    // top there too.
    EXPECT_EQ(Form->childAt(Form->width() - 70, 10), Form->Smoke());
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize()); // cannot be resized
    // close() returning false means the overlay refused to close.
    EXPECT_FALSE(Form->Smoke()->close());

    // Nor maximised from its title bar.
    QWidget *TitleBar = nullptr;
    // The title bar is found by shape: a direct child other than the smoke and client area,
    // sitting one edge width from the top with the title-bar height in force.
    for (QWidget *Child : Form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (Child != Form->Smoke() && Child != Form->ClientArea() && Child->y() == Form->EdgeWidth() && Child->height() == Form->TitleBarHeightInForce())
            TitleBar = Child;
    ASSERT_NE(TitleBar, nullptr);
    const QPointF Caption(100, 10), MaximiseButton(TitleBar->width() - 46 - 23, 10);
    QMouseEvent Double(QEvent::MouseButtonDblClick, Caption, TitleBar->mapToGlobal(Caption), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A caption double-click, then a press and release on the maximise button, are sent straight
    // to the title bar; Pump lets any reaction run.
    QCoreApplication::sendEvent(TitleBar, &Double);
    QMouseEvent Press(QEvent::MouseButtonPress, MaximiseButton, TitleBar->mapToGlobal(MaximiseButton), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent Release(QEvent::MouseButtonRelease, MaximiseButton, TitleBar->mapToGlobal(MaximiseButton), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(TitleBar, &Press);
    QCoreApplication::sendEvent(TitleBar, &Release);
    Pump(20);
    EXPECT_FALSE(Form->isMaximized());

    // Turning smoke off fades it away, then restores the size limits the form had before.
    Form->SetSmokeEffect(false);
    EXPECT_TRUE(WaitUntil([&] { return !Form->Smoke()->isVisible(); }, 3000));
    EXPECT_EQ(Form->SmokeAlpha(), 0);
    EXPECT_EQ(Form->minimumSize(), QSize(300, 200)); // the window's own limits again
    EXPECT_EQ(Form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    Form->SetSmokeEffect(true); // on twice, then off twice in a row
    Form->SetSmokeEffect(true);
    Form->SetSmokeEffect(false);
    Form->SetSmokeEffect(false);
    // Repeated calls must not stack, so the original 300 by 200 minimum comes back after the
    // doubled calls.
    EXPECT_TRUE(WaitUntil([&] { return !Form->Smoke()->isVisible(); }, 3000));
    EXPECT_EQ(Form->minimumSize(), QSize(300, 200));
}

TEST_F(FormsTest, FullScreenRestoresBoundsAndBorder)
{
    auto Form = MakeForm();
    Form->SetBorderStyle(TFormBorderStyle::bsSingle);
    Form->SetBounds(30, 40, 500, 300);
    Form->show();
    const TRect Before = Form->BoundsRect();
    // Full screen drops the border and the custom title bar, so no title-bar height is reserved.
    Form->SetFullScreen(true);
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_FALSE(Form->CustomTitleBar.Enabled);
    EXPECT_EQ(Form->TitleBarHeightInForce(), 0);
    Form->SetFullScreen(true); // no change
    Form->SetFullScreen(false);
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_TRUE(Form->CustomTitleBar.Enabled);
    // Leaving full screen brings back the earlier border style, title bar and bounds.
    EXPECT_EQ(Form->BoundsRect(), Before);
    // bsSingle is fixed-size, while bsSizeToolWin can be resized.
    EXPECT_FALSE(Form->IsResizable());
    Form->SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    EXPECT_TRUE(Form->IsResizable());
}

TEST_F(FormsTest, TitleBarColoursFollowBackgroundAndForeground)
{
    auto Form = MakeForm();
    ApplyTitleBarColors(*Form, 0x202020, 0xFFFFFF);
    const TCustomTitleBar &Bar = Form->CustomTitleBar;
    EXPECT_EQ(Bar.BackgroundColor, 0x202020u);
    EXPECT_EQ(Bar.InactiveBackgroundColor, 0x202020u);
    EXPECT_EQ(Bar.ButtonBackgroundColor, 0x202020u);
    EXPECT_EQ(Bar.ButtonInactiveBackgroundColor, 0x202020u);
    // Hover darkens the background by 15 per channel (0x20 to 0x11), and press lightens it by 30
    // (to 0x3E).
    EXPECT_EQ(Bar.ButtonHoverBackgroundColor, 0x111111u);
    EXPECT_EQ(Bar.ButtonPressedBackgroundColor, 0x3E3E3Eu);
    EXPECT_EQ(Bar.ForegroundColor, 0xFFFFFFu);
    // The foreground steps down by 15 for hover (0xF0) and by 30 for inactive and pressed (0xE1).
    EXPECT_EQ(Bar.ButtonHoverForegroundColor, 0xF0F0F0u);
    EXPECT_EQ(Bar.InactiveForegroundColor, 0xE1E1E1u);
    EXPECT_EQ(Bar.ButtonInactiveForegroundColor, 0xE1E1E1u);
    EXPECT_EQ(Bar.ButtonPressedForegroundColor, 0xE1E1E1u);
}

TEST_F(FormsTest, WindowUpdateLockAndMoveNotices)
{
    auto Form = MakeForm();
    int Moves = 0;
    Form->OnMove = [&](FXForm *) { ++Moves; };
    Form->show();
    // Moving the shown form must raise OnMove; the wait allows for the window system delivering
    // the move later.
    Form->move(Form->x() + 10, Form->y() + 10);
    EXPECT_TRUE(WaitUntil([&] { return Moves > 0; }));

    Form->SetWindowUpdateLocked(true);
    // Locking records the form as LockedWindow and turns its Qt updates off; unlocking clears
    // both.
    EXPECT_EQ(LockedWindow(), Form.get());
    EXPECT_FALSE(Form->updatesEnabled());
    Form->SetWindowUpdateLocked(false);
    EXPECT_EQ(LockedWindow(), nullptr);
    EXPECT_TRUE(Form->updatesEnabled());
}

TEST_F(FormsTest, AWindowShowsItsEdgeInBothThemes)
{
    for (const bool Dark : {false, true}) {
        // The mode is set before each form is made, so the form starts in that mode.
        ThemeManager->SetDarkThemeMode(Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
        auto Form = MakeForm();
        Form->SetBorderStyle(TFormBorderStyle::bsDialog);
        Form->SetClientSize(200, 100);
        EXPECT_EQ(Form->ClientArea()->size(), QSize(200, 100));
        // The grab is taken without showing the form. The pixel at the left edge, half-way down,
        // is the edge; the centre is the background.
        const QImage Shot = Form->grab().toImage();
        const QColor Edge(Shot.pixel(0, Shot.height() / 2)), Inside(Shot.pixel(Shot.width() / 2, Shot.height() / 2));
        EXPECT_EQ(Edge, ToQColor(Form->EdgeColor())) << Dark;
        EXPECT_EQ(Inside, ToQColor(Form->Color())) << Dark;
        // It stands off the window: darker on light, lighter on dark.
        EXPECT_EQ(Edge.lightness() < Inside.lightness(), !Dark);
        // The edge and background must be at least 30 lightness levels apart, so the edge stays
        // visible.
        EXPECT_GE(std::abs(Edge.lightness() - Inside.lightness()), 30);
    }
}

TEST_F(FormsTest, EveryShowingOfAWindowPaintsIt)
{
    TPaintCounter Counter;
    // A new window's first showing holds the update lock until its colour fade's first step, so
    // the window system's first expose comes while it is locked.
    for (int I = 0; I < 10; ++I) {
        auto Form = MakeForm();
        Form->resize(300, 200);
        // The counter is attached before show so the first expose is counted.
        Counter.Watch(Form.get());
        Form->show();
        EXPECT_TRUE(WaitUntil([&] { return Counter.Paints > 0; }, 2000)) << "new window, showing " << I;
    }
    // A window shown again with the lock taken around the show.
    auto Form = MakeForm();
    Form->resize(300, 200);
    Counter.Watch(Form.get());
    for (int I = 0; I < 10; ++I) {
        // Reset so each showing must produce its own paint.
        Counter.Paints = 0;
        // LockWindowUpdate takes the lock around show and nullptr releases it; a paint must still
        // follow the release.
        LockWindowUpdate(Form.get());
        Form->show();
        Pump(20);
        LockWindowUpdate(nullptr);
        EXPECT_TRUE(WaitUntil([&] { return Counter.Paints > 0; }, 2000)) << "showing " << I;
        Form->hide();
    }
}
