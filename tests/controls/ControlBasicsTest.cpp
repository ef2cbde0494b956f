/*
 * Checks the accent colour cache, some drawing helpers, copying between option groups and the
 * property setters of several controls. The accent tests write a registry text into the fixture
 * root and install a clock that returns a field the test moves, so cache expiry is checked without
 * waiting. The clock and cache are reset after each test. The drawing tests paint into QImages
 * through a TCanvas and read the pixels back. The last test lets a shown form settle, then checks
 * that giving every property its current value causes no paint.
 */
#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Platform.Exceptions.h"
#include "Tesk.Components.h"
#include "Tesk.Graphics.h"
#include "Tesk.Strings.h"
#include "Tesk.Visual.Button.h"
#include "Tesk.Visual.Image.h"
#include "Tesk.Visual.Panels.h"
#include "Tesk.Visual.Progress.h"
#include "Toolkit.Forms.h"
#include "Toolkit.StdCtrls.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Builds a registry text with one dword AccentColor value under the DWM key; the eight hex digits
// are inserted as given.
QString AccentRegistry(const char *Value)
{
    return QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:%1\n").arg(QLatin1String(Value));
}

// Accent reads counted on a clock the test moves.
class AccentCacheTest : public ::testing::Test
{
protected:
    // Each test starts with a fresh cache whose read hook counts reads, and a clock that reads
    // Time, so only the test decides how much time passes between calls.
    void SetUp() override
    {
        AccentCache = TAccentCache();
        AccentCache.OnAccentRead = [this] { ++Reads; };
        SetClock([this] { return Time; });
    }
    // An empty function restores the default clock, and the cache is replaced so no cached colour
    // outlives the test.
    void TearDown() override
    {
        SetClock({});
        AccentCache = TAccentCache();
    }
    TFixtureRoot Root;
    TDateTime Time = 45000;
    int Reads = 0;
};

} // namespace

// The cached value holds up to and including 30 seconds after a read: at +30 s the count stays 1,
// and at +31 s a second read happens. ForceAccentRead then causes a third read without moving the
// clock.
TEST_F(AccentCacheTest, ReadsAtMostOnceIn30Seconds)
{
    Root.WriteRegistry(AccentRegistry("ffd77800"));
    GetAccentColor(CAccentColor::Accent);
    EXPECT_EQ(Reads, 1);
    Time += 30 * OneSecond;
    GetAccentColor(CAccentColor::Accent);
    EXPECT_EQ(Reads, 1);
    Time += 1 * OneSecond;
    GetAccentColor(CAccentColor::Accent);
    EXPECT_EQ(Reads, 2);
    AccentCache.ForceAccentRead = true;
    GetAccentColor(CAccentColor::Accent);
    EXPECT_EQ(Reads, 3);
}

TEST_F(AccentCacheTest, ValuesAndTheBrightnessBand)
{
    struct Case { const char *Registry; TColor Accent, Adjusted; };
    // The adjusted colour is moved into a brightness band. Black becomes grey 110 and white grey
    // 155, while a colour already inside is unchanged. A dark colour like 1A2B3C is lightened by
    // 110 minus its own brightness, so it lands on the lower edge. With leading ff only the low
    // three bytes form the accent, while 80 is kept in the value.
    const Case Cases[] = {
        {"ffd77800", RGB(0, 120, 215), RGB(0, 120, 215)},     // brightness 111: inside the band
        {"ff000000", RGB(0, 0, 0), RGB(110, 110, 110)},
        {"ffffffff", RGB(255, 255, 255), RGB(155, 155, 155)},
        {"ff1a2b3c", 0x1A2B3C, ChangeColorLight(0x1A2B3C, 110 - ColorBrightness(0x1A2B3C, 255))},
        {"801a2b3c", 0x801A2B3C, ChangeColorLight(0x801A2B3C, 110 - ColorBrightness(0x801A2B3C, 255))},
    };
    for (const Case &C : Cases) {
        // The test clock never moves here, so without ReadAccentColor the cache would go on
        // returning the previous case's colour.
        Root.WriteRegistry(AccentRegistry(C.Registry));
        ReadAccentColor();
        EXPECT_EQ(GetAccentColor(CAccentColor::Accent), C.Accent) << C.Registry;
        EXPECT_EQ(GetAccentColor(CAccentColor::AccentAdjust), C.Adjusted) << C.Registry;
    }
    // With no registry value, the accent falls back to the colour the first case reads, and the
    // None and AccentCustom kinds give their own fixed colours.
    Root.WriteRegistry(QString());
    ReadAccentColor();
    EXPECT_EQ(GetAccentColor(CAccentColor::Accent), 0xD77800u);
    EXPECT_EQ(GetAccentColor(CAccentColor::None), 0xD47800u);
    EXPECT_EQ(GetAccentColor(CAccentColor::AccentCustom), 0xC57517u);
}

TEST(DrawingHelpers, FontFitGradientAndStyleNames)
{
    QImage Image(200, 100, QImage::Format_ARGB32);
    TCanvas Canvas(&Image);
    // The result is the largest size at which the text is at most 30 high; the check one size up
    // proves it is the largest.
    const int32_t Size = GetMaxFontSize(Canvas, QStringLiteral("\u25B2"), 500, 30);
    EXPECT_GE(Size, 1);
    EXPECT_LE(Canvas.TextHeight(QStringLiteral("\u25B2")), 30);
    Canvas.Font.SetSize(Size + 1);
    EXPECT_GT(Canvas.TextHeight(QStringLiteral("\u25B2")), 30);
    // Empty text yields 0, while text that fits at no size still yields 1.
    EXPECT_EQ(GetMaxFontSize(Canvas, QString(), 10, 10), 0);
    EXPECT_EQ(GetMaxFontSize(Canvas, QStringLiteral("wide text"), 1, 1), 1);

    Image.fill(Qt::white);
    // This rectangle is one pixel wide, so only column 10 is painted; column 11 lies past its
    // right edge. The next rectangle is zero wide and paints nothing. TColor keeps red in the low
    // byte, so 0x0000FF reads back from the QImage as 0xFF0000.
    GradientHorizontal(Canvas, Rect(10, 10, 11, 20), 0x0000FF, 0xFF0000);
    GradientHorizontal(Canvas, Rect(30, 10, 30, 20), 0x0000FF, 0xFF0000);
    Canvas.Release();
    EXPECT_EQ(Image.pixel(10, 15) & 0xFFFFFF, 0xFF0000u); // one line in the first colour
    EXPECT_EQ(Image.pixel(11, 15) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Image.pixel(30, 15) & 0xFFFFFF, 0xFFFFFFu);

    // Matching is case sensitive: Windows is found, windows is not.
    EXPECT_TRUE(StringInList(QStringLiteral("Windows"), PlainStyleNames, 1));
    EXPECT_FALSE(StringInList(QStringLiteral("windows"), PlainStyleNames, 1));
    EXPECT_FALSE(StringInList(QStringLiteral("Mountain_Mist"), PlainStyleNames, 0));
}

TEST(DrawingHelpers, CopyRoundRectLeavesTheCornersAlone)
{
    QImage Source(60, 40, QImage::Format_ARGB32), Dest(60, 40, QImage::Format_ARGB32);
    Source.fill(Qt::red);
    Dest.fill(Qt::green);
    {
        TCanvas From(&Source), To(&Dest);
        // The copy uses a radius of 20 over the whole 60 by 40 area. The two corner pixels keep
        // the destination's green, while the centre and points one pixel in from the top and left
        // edges take the source's red.
        CopyRoundRect(From, TRoundRect::Create(Rect(0, 0, 60, 40), 20, 20), To, Rect(0, 0, 60, 40));
    }
    EXPECT_EQ(Dest.pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_EQ(Dest.pixel(59, 39), QColor(Qt::green).rgb());
    EXPECT_EQ(Dest.pixel(30, 20), QColor(Qt::red).rgb());
    EXPECT_EQ(Dest.pixel(30, 1), QColor(Qt::red).rgb());
    EXPECT_EQ(Dest.pixel(1, 20), QColor(Qt::red).rgb());
}

TEST(OptionGroups, AssignCopiesTheNamesBothHave)
{
    CButtonGradientSet Gradient;
    Gradient.Enabled = true;
    Gradient.Enter = 1;
    Gradient.Leave = 2;
    Gradient.Down = 3;
    CButtonColors Colors;
    Colors.BLine = 9;
    // Only fields both groups have by name are copied: Enter, Leave and Down arrive, and BLine,
    // which the gradient set lacks, keeps 9.
    Colors.Assign(Gradient);
    EXPECT_EQ(Colors.Enter, 1u);
    EXPECT_EQ(Colors.Leave, 2u);
    EXPECT_EQ(Colors.Down, 3u);
    EXPECT_EQ(Colors.BLine, 9u);

    CButtonPen Pen;
    // A source of a kind it cannot take is refused with EConvertError.
    EXPECT_THROW(Pen.Assign(TPersistent()), EConvertError);
}

TEST(Setters, AValueAlreadyInForceRepaintsNothing)
{
    // Every property set to the value it has: no paint follows, for any control.
    TForm Form;
    Form.resize(600, 400);
    auto *Button = new CButton(nullptr, Form.ClientArea());
    auto *Bar = new CProgress(nullptr, Form.ClientArea());
    Bar->move(0, 60);
    Bar->AnimateProgress().SetEnable(false); // its highlight moves by itself otherwise
    auto *Section = new CMinimisePanel(nullptr, Form.ClientArea());
    Section->move(0, 100);
    auto *Image = new CImage(nullptr, Form.ClientArea());
    Image->move(300, 0);
    auto *Label = new TLabel(nullptr, Form.ClientArea());
    Label->move(300, 200);
    // The showing is over: the window is active (its focus change may start a fade), every
    // control has painted, and nothing moves any more.
    TPaintCounter Shown;
    Form.show();
    Form.activateWindow();
    // ASSERT stops the test if the form never settles, because a late paint from the showing would
    // otherwise be counted below.
    ASSERT_TRUE(WaitUntil([&] {
        return Form.isActiveWindow() && Shown.AllPainted({Button, Bar, Section, Image, Label}) && !Button->FadeTimerRunning()
               && !Section->Animating();
    }));
    DeliverQueuedEvents();

    // Counter is made only after the form has settled, so it counts just the paints that the
    // setters below cause.
    TPaintCounter Counter;
    // Each getter's value goes straight back into its setter. This covers the button, its
    // underline, the bar with its text overlay and animation, the panel, the image and the label.
    Button->SetText(Button->Text());
    Button->SetSubText(Button->SubText());
    Button->SetSubTextEnabled(Button->SubTextEnabled());
    Button->SetFont(Button->Font());
    Button->SetSubTextFont(Button->SubTextFont());
    Button->SetShowCaption(Button->ShowCaption());
    Button->SetAllignment(Button->Allignment());
    Button->SetTextWallSpacing(Button->TextWallSpacing());
    Button->SetButtonIcon(Button->ButtonIcon());
    Button->SetBSegoeIcon(Button->BSegoeIcon());
    Button->SetBSegoeMetro(Button->BSegoeMetro());
    Button->SetBImageLayout(Button->BImageLayout());
    Button->SetRoundAmount(Button->RoundAmount());
    Button->SetRoundTransparent(Button->RoundTransparent());
    Button->SetFlatButton(Button->FlatButton());
    Button->SetFlatComplete(Button->FlatComplete());
    Button->SetUseAccentColor(Button->UseAccentColor());
    Button->SetEnabled(Button->isEnabled());
    Button->UnderLine().SetEnable(Button->UnderLine().Enable());
    Button->UnderLine().SetUnderLineRound(Button->UnderLine().UnderLineRound());
    Button->UnderLine().SetUnderLineThicknes(Button->UnderLine().UnderLineThicknes());
    Bar->SetPosition(Bar->Position());
    Bar->SetMin(Bar->Min());
    Bar->SetMax(Bar->Max());
    Bar->SetPresets(Bar->Presets());
    Bar->SetAccentColor(Bar->AccentColor());
    Bar->SetTrueTransparency(Bar->TrueTransparency());
    CProgressText &Text = Bar->TextOverlay();
    Text.SetCaptionText(Text.CaptionText());
    Text.SetFontColor(Text.FontColor());
    Text.SetFontSize(Text.FontSize());
    Text.SetTextWidthLimit(Text.TextWidthLimit());
    Text.SetFontName(Text.FontName());
    Text.SetEnabled(Text.Enabled());
    Text.SetFitToText(Text.FitToText());
    Text.SetIncludePercent(Text.IncludePercent());
    Bar->AnimateProgress().SetEnable(Bar->AnimateProgress().Enable());
    Bar->AnimateProgress().SetTimerAnimateSpeed(Bar->AnimateProgress().TimerAnimateSpeed());
    Section->SetHandleText(Section->HandleText());
    Section->SetHandleSize(Section->HandleSize());
    Section->SetHandleRoundness(Section->HandleRoundness());
    Section->SetAutomaticHandleColor(Section->AutomaticHandleColor());
    Section->SetAccentShadeFill(Section->AccentShadeFill());
    Section->SetAutomaticFontColor(Section->AutomaticFontColor());
    Section->SetIsMinimised(Section->IsMinimised());
    Section->SetUseAccentColor(Section->UseAccentColor());
    Image->SetDrawMode(Image->DrawMode());
    Image->SetOpacity(Image->Opacity());
    Image->SetSmooth(Image->Smooth());
    Image->SetFlipX(Image->FlipX());
    Image->SetFlipY(Image->FlipY());
    Image->SetInflationValue(Image->InflationValue());
    Image->SetAutoSize(Image->AutoSize());
    Label->SetCaption(Label->Caption());
    Label->SetFont(Label->Font());
    Label->SetWordWrap(Label->WordWrap());
    Label->SetAutoSize(Label->AutoSize());
    Label->SetTransparent(Label->Transparent());
    Label->SetLayout(Label->Layout());
    // Posted events, such as update requests, are delivered before the count is read.
    DeliverQueuedEvents();
    Pump(100); // and a while more, for a timer a setter might have started
    EXPECT_EQ(Counter.Paints, 0);
}
