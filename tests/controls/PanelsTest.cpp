/*
 * Exercises the collapsible panel: its eased collapse and expand, instant minimising, the handle
 * size and speed cap, toggling by a click on the bar, the handle and caption colours chosen for
 * the panel colour, the icon's key colour, and a plain panel taking the system accent colour. The
 * fixture owns a fixture root, used to write registry values, and a form; each panel is created
 * with new on the form's client area. Animation is stepped by hand with AnimationTick, or awaited
 * with WaitUntil when the timer is left to finish it.
 */
#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Tesk.Visual.Panels.h"
#include "Toolkit.Forms.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class PanelsTest : public ::testing::Test
{
protected:
    CMinimisePanel *NewPanel(int Height)
    {
        auto *Panel = new CMinimisePanel(&Form, Form.ClientArea());
        Panel->resize(350, Height);
        return Panel;
    }
    // Only a left-button release is sent, at x 20 and the given height, with no press before it,
    // so the panel's response to the release alone is what is tested.
    void Click(CMinimisePanel *Panel, int Y)
    {
        QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(20, Y), Panel->mapToGlobal(QPointF(20, Y)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Panel, &Release);
    }
    TFixtureRoot Root;
    TForm Form;
};

} // namespace

TEST_F(PanelsTest, CollapsesWithAnEasedAnimation)
{
    CMinimisePanel *Panel = NewPanel(218);
    Panel->ToggleMinimised();
    EXPECT_TRUE(Panel->IsMinimised());
    EXPECT_TRUE(Panel->Animating());
    // One tick covers a share of the distance to the 30-pixel handle height; that distance is 218
    // - 30 = 188.
    Panel->AnimationTick();
    EXPECT_EQ(Panel->height(), 218 - 25); // Trunc(188 / 7.5)
    ASSERT_TRUE(WaitUntil([&] { return !Panel->Animating(); }));
    // Collapsed, the panel is exactly as tall as its handle, which is 30 pixels by default.
    EXPECT_EQ(Panel->height(), 30);

    Panel->ToggleMinimised();
    Panel->AnimationTick();
    Panel->ToggleMinimised(); // retargets the running animation, the saved height stays
    EXPECT_EQ(Panel->TargetHeight(), 30);
    Panel->ToggleMinimised();
    // Toggling once more aims back at 218, the height saved before the first collapse, not the
    // height the panel had partway through the animation.
    EXPECT_EQ(Panel->TargetHeight(), 218);
    ASSERT_TRUE(WaitUntil([&] { return !Panel->Animating(); }));
    EXPECT_EQ(Panel->height(), 218);
}

TEST_F(PanelsTest, InstantChangesHandleSizeAndSpeed)
{
    CMinimisePanel *Panel = NewPanel(200);
    // SetIsMinimised changes the height at once, without animating.
    Panel->SetIsMinimised(true);
    EXPECT_EQ(Panel->height(), 30);
    EXPECT_FALSE(Panel->Animating());
    // Setting the handle size while the panel is minimised resizes the panel to the new handle
    // height.
    Panel->SetHandleSize(40);
    EXPECT_EQ(Panel->height(), 40);
    // Expanding restores the 200 pixels saved before minimising.
    Panel->SetIsMinimised(false);
    EXPECT_EQ(Panel->height(), 200);

    // The speed is capped at 10, which the next check reads back.
    Panel->SetAnimationSpeed(12);
    EXPECT_EQ(Panel->AnimationSpeed(), 10);
    Panel->ToggleMinimised();
    Panel->AnimationTick(); // speed 10: the first tick lands on the target
    EXPECT_EQ(Panel->height(), 40);
    EXPECT_FALSE(Panel->Animating());
}

TEST_F(PanelsTest, TheBarToggles)
{
    CMinimisePanel *Panel = NewPanel(200);
    // Animation is off, so a toggle changes the height at once.
    Panel->Animation = false;
    // A release at y 31, just below the 30-pixel bar, leaves the panel open; a release at y 30
    // still counts as on the bar and collapses it.
    Click(Panel, 31);
    EXPECT_FALSE(Panel->IsMinimised());
    Click(Panel, 30);
    EXPECT_TRUE(Panel->IsMinimised());
}

TEST_F(PanelsTest, HandleAndTextFollowThePanelColour)
{
    struct Case { TColor Color, Handle, Text; };
    // A dark panel (40) gets a lighter handle (70) and a white caption; a lighter panel (80) gets
    // a darker handle (50) and a black caption.
    for (const Case &C : {Case{RGB(40, 40, 40), RGB(70, 70, 70), clWhite}, Case{RGB(80, 80, 80), RGB(50, 50, 50), clBlack}}) {
        CMinimisePanel *Panel = NewPanel(120);
        Panel->SetColor(C.Color);
        Panel->SetHandleText(QStringLiteral("MMMMMMMM"));
        const QImage Image = Panel->PaintToImage();
        // Pixel (175, 2) is taken to lie on the handle, away from the caption, and alpha is masked
        // off before comparing.
        EXPECT_EQ(Image.pixel(175, 2) & 0xFFFFFF, qRgb(GetRValue(C.Handle), GetGValue(C.Handle), GetBValue(C.Handle)) & 0xFFFFFF);
        // Caption pixels are antialiased, so rather than checking one exact pixel, the test finds
        // the caption-area red channel closest to the expected text colour and accepts a
        // difference under 40.
        int Nearest = 255;
        for (int X = 10; X < 100; ++X)
            for (int Y = 5; Y < 25; ++Y)
                Nearest = std::min(Nearest, std::abs(qRed(Image.pixel(X, Y)) - GetRValue(C.Text)));
        EXPECT_LT(Nearest, 40);
    }
}

TEST_F(PanelsTest, TheIconIsDrawnWithoutItsTransparentColour)
{
    // An opaque bitmap: a blue square on magenta, whose bottom-left pixel names the key colour.
    QImage Icon(16, 16, QImage::Format_RGB32);
    Icon.fill(QColor(255, 0, 255));
    for (int Y = 4; Y < 12; ++Y)
        for (int X = 4; X < 12; ++X)
            Icon.setPixel(X, Y, qRgb(0, 0, 255));
    CMinimisePanel *Panel = NewPanel(120);
    Panel->SetColor(RGB(80, 80, 80));
    Panel->SetHandleSize(35);
    // The icon is opaque RGB, so its transparent parts can only come from the key colour, not from
    // alpha.
    Panel->SetIcon(Icon);
    const QImage Image = Panel->PaintToImage();
    // Pixel (100, 2) serves as the plain handle colour that the icon area is compared against.
    const QRgb Handle = Image.pixel(100, 2);
    EXPECT_EQ(Image.pixel(5, 5), Handle);        // where the magenta was: the handle shows through
    EXPECT_EQ(Image.pixel(17, 17), qRgb(0, 0, 255)); // the square itself
    EXPECT_EQ(Panel->Icon().pixel(0, 0), qRgb(255, 0, 255)); // the bitmap as set is kept
}

TEST_F(PanelsTest, AccentPanelTakesTheAccentColour)
{
    // The fixture root's registry receives an accent value, and the accent cache is reset so the
    // panel reads that value instead of a colour cached earlier.
    Root.WriteRegistry(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:ffd77800\n"));
    AccentCache = TAccentCache();
    CPanel Panel(&Form, Form.ClientArea());
    Panel.SetParentColor(true);
    // Using the accent colour turns ParentColor off, so the panel keeps its own colour.
    Panel.SetUseAccentColor(CAccentColor::AccentAdjust);
    EXPECT_FALSE(Panel.ParentColor());
    EXPECT_EQ(Panel.Color(), RGB(0, 120, 215));
    // The cache is reset again so later tests do not inherit this accent value.
    AccentCache = TAccentCache();
}
