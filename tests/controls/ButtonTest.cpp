/*
 * Drives the CButton control inside a TForm whose accent colour is written to a fixture registry,
 * and checks defaults, presets, fade blending, key and mouse handling, and pixels of rendered
 * images. The fixture replaces TAccentCache before and after each test, so the registry accent is
 * read afresh and does not carry over between tests. NewButton creates buttons with the form as
 * parent and fading off, so state colours take effect at once. ColumnsOf finds the horizontal
 * extent of a colour, which is used to locate captions, glyphs and pictures. A counting subclass
 * checks that shown buttons stop repainting once they are idle.
 */
#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Tesk.Components.h"
#include "Tesk.Visual.Button.h"
#include "Toolkit.Forms.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// TColor keeps red in the low byte, so ColorToRGB resolves system colours and the channels are
// repacked as 0xRRGGBB to compare with QImage pixels masked to 24 bits. For example, 0x336699
// becomes 0x996633.
QRgb Rgb(TColor C)
{
    const TColor R = ColorToRGB(C);
    return (GetRValue(R) << 16) | (GetGValue(R) << 8) | GetBValue(R);
}

// A window holding buttons, on a system whose accent is 0xD77800.
class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry value is written before the cache is replaced, so the accent lookup in this
        // test cannot reuse a value cached in an earlier one.
        Root.WriteRegistry(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:ffd77800\n"));
        AccentCache = TAccentCache();
        Form.SetColor(0xF3F3F3);
        Form.resize(400, 300);
    }
    // Replacing the cache again keeps this test's accent out of the tests that follow.
    void TearDown() override { AccentCache = TAccentCache(); }

    CButton *NewButton()
    {
        auto *Button = new CButton(&Form, Form.ClientArea());
        // With fading off, StateBackgroundColor and painted pixels show a state's final colour
        // rather than a blend.
        Button->Animations().FadeAnimation = false;
        return Button;
    }

    // The columns where pixels of the colour (within a tolerance) appear.
    static std::pair<int, int> ColumnsOf(const QImage &Image, QRgb Color, int Tolerance = 60)
    {
        // Left starts past the right edge and Right at −1, so an image without the colour yields
        // {width, −1}.
        int Left = Image.width(), Right = -1;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                const QRgb P = Image.pixel(X, Y);
                // The distance is the sum of the absolute channel differences. The default of 60
                // accepts anti-aliased edges close to the colour, and 200 admits much fainter
                // pixels.
                if (std::abs(qRed(P) - qRed(Color)) + std::abs(qGreen(P) - qGreen(Color)) + std::abs(qBlue(P) - qBlue(Color)) < Tolerance) {
                    Left = std::min(Left, X);
                    Right = std::max(Right, X);
                }
            }
        return {Left, Right};
    }

    TFixtureRoot Root;
    TForm Form;
};

} // namespace

TEST_F(ButtonTest, DefaultsAndAccentColours)
{
    CButton *Button = NewButton();
    EXPECT_EQ(Button->width(), 110);
    EXPECT_EQ(Button->height(), 40);
    EXPECT_EQ(Button->Text(), QStringLiteral("Click me"));
    EXPECT_EQ(Button->Font().Name, QStringLiteral("Segoe UI Semibold"));
    EXPECT_EQ(Button->Font().Size(), 12);
    EXPECT_EQ(Button->UseAccentColor(), CAccentColor::AccentAdjust);
    // Worked from the accent 0xD77800: Leave adds 15 (0x0F) to each channel, giving 0xE6870F.
    // Enter adds 40 (0x28) to each channel of Leave, capped at 255, giving 0xFFAF37. Down takes 40
    // from each, floored at 0, giving 0xBE5F00, which BLine shares.
    EXPECT_EQ(Button->Colors().Leave, 0xE6870Fu);
    EXPECT_EQ(Button->Colors().Enter, 0xFFAF37u);
    EXPECT_EQ(Button->Colors().Down, 0xBE5F00u);
    EXPECT_EQ(Button->Colors().BLine, 0xBE5F00u);
    EXPECT_EQ(Button->TextColors().Leave, 0xFFFFFFu);
    EXPECT_EQ(Button->Pen().Color, clWindow);
    EXPECT_EQ(Button->RoundAmount(), 10);
    EXPECT_TRUE(Button->UnderLine().Enable());
}

TEST_F(ButtonTest, PresetsSetTheirLookAndColours)
{
    struct Case {
        CButtonPreset Kind;
        int32_t Round, PenWidth, FontSize;
        bool Flat, UnderLine, Fade, SubText;
        TColor Enter, Leave, Down, TextLeave, PenColor;
    };
    // Preset colour 0xFF0000 (blue): Leave = it, Enter +40, Down -40, white text, white frame.
    constexpr TColor C = 0xFF0000, Lighter = 0xFF2828, Darker = 0xD70000;
    // With C = 0xFF0000, Lighter adds 0x28 to each of the two zero bytes, and Darker takes 0x28
    // from the 0xFF byte: 0xFF − 0x28 = 0xD7. The Metro rows press to white, MetroSimple to 0, and
    // the fading Metro and Fluent rows to Darker.
    const Case Cases[] = {
        {CButtonPreset::cbprMetro, 0, 2, 12, false, false, false, false, Lighter, C, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {CButtonPreset::cbprMetroLink, 0, 2, 12, false, false, false, true, Lighter, C, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {CButtonPreset::cbprMetroSimple, 0, 0, 12, false, false, false, false, Lighter, C, 0, 0xFFFFFF, 0xFFFFFF},
        {CButtonPreset::cbprMetroFade, 0, 2, 12, false, false, true, false, Lighter, C, Darker, 0xFFFFFF, 0xFFFFFF},
        {CButtonPreset::cbprFluentGray, 0, 3, 10, false, false, true, false, 0x4E4E4E, 0x4E4E4E, 0x878787, 0xFFFFFF, 0x4E4E4E},
        {CButtonPreset::cbprClassic, 0, 1, 8, false, false, true, false, 0xFFFFFF, clBtnFace, clBtnShadow, clWindowText, 0x808080},
        {CButtonPreset::cbprNewClassic, 0, 1, 8, false, false, true, false, 0xFFFFFF, clBtnFace, clBtnShadow, clWindowText, 0xFF0000},
        {CButtonPreset::cbprWin32, 0, 1, 8, false, false, true, false, 0xFBF1E5, 0xE1E1E1, 0xF7E4CC, clWindowText, 0xADADAD},
        {CButtonPreset::cbprAeroLink, 0, 1, 12, false, false, true, true, 0xF0F0F0, 0xF0F0F0, 0xD8D8D8, 0xDA8B27, 0xE1E1E1},
        {CButtonPreset::cbprLink, 0, 3, 12, false, false, true, true, 0xFBF1E5, 0xE1E1E1, 0xF7E4CC, 0xDA8B27, 0xE1E1E1},
        {CButtonPreset::cbprFluent, 10, 0, 12, false, true, true, false, Lighter, C, Darker, 0xFFFFFF, 0xFFFFFF},
        {CButtonPreset::cbprFluentFlat, 10, 0, 12, true, true, true, false, Lighter, C, Darker, 0xFFFFFF, 0xFFFFFF},
        {CButtonPreset::cbprFluentRound, 25, 0, 12, false, true, true, false, Lighter, C, Darker, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case &Expected : Cases) {
        // Each preset is applied to a fresh button with accent colours off, so the preset's own
        // colour is used unchanged.
        CButton *Button = NewButton();
        Button->SetUseAccentColor(CAccentColor::None);
        CButtonPresets Preset;
        Preset.Kind = Expected.Kind;
        Button->SetPreset(Preset);
        // The preset's enum value labels failures, so a failing row can be traced by its position
        // in CButtonPreset.
        const int Row = static_cast<int>(Expected.Kind);
        EXPECT_EQ(Button->RoundAmount(), Expected.Round) << Row;
        EXPECT_EQ(Button->Pen().Width, Expected.PenWidth) << Row;
        EXPECT_EQ(Button->Font().Size(), Expected.FontSize) << Row;
        EXPECT_EQ(Button->FlatButton(), Expected.Flat) << Row;
        EXPECT_EQ(Button->UnderLine().Enable(), Expected.UnderLine) << Row;
        EXPECT_EQ(Button->Animations().FadeAnimation, Expected.Fade) << Row;
        EXPECT_EQ(Button->SubTextEnabled(), Expected.SubText) << Row;
        EXPECT_EQ(Button->Colors().Enter, Expected.Enter) << Row;
        EXPECT_EQ(Button->Colors().Leave, Expected.Leave) << Row;
        EXPECT_EQ(Button->Colors().Down, Expected.Down) << Row;
        EXPECT_EQ(Button->TextColors().Leave, Expected.TextLeave) << Row;
        EXPECT_EQ(Button->Pen().Color, Expected.PenColor) << Row;
        EXPECT_TRUE(Button->ShowCaption()) << Row;
        EXPECT_FALSE(Button->FlatComplete()) << Row;
        delete Button;
    }
    // FluentGray also turns on the press animation through the component engine, with a shrink of
    // 2 and plain Segoe UI. Applying Link to the same button afterwards must still take effect and
    // set the arrow icon.
    CButton *Gray = NewButton();
    CButtonPresets Preset;
    Preset.Kind = CButtonPreset::cbprFluentGray;
    Gray->SetPreset(Preset);
    EXPECT_EQ(Gray->Animations().PAAnimateEngine, CButtonAnimateEngine::cbneComponent);
    EXPECT_TRUE(Gray->Animations().PressAnimation);
    EXPECT_EQ(Gray->Animations().PAShrinkAmount, 2);
    EXPECT_EQ(Gray->Font().Name, QStringLiteral("Segoe UI"));
    EXPECT_TRUE(Gray->Pen().EnableAlternativeColors);
    Preset.Kind = CButtonPreset::cbprLink;
    Gray->SetPreset(Preset);
    EXPECT_EQ(Gray->ButtonIcon(), CButtonIcon::cicArrow);
}

TEST_F(ButtonTest, ApplyOnceAndGlobalPresetExcept)
{
    CButton *Button = NewButton();
    Button->Preset().Kind = CButtonPreset::cbprFluentRound;
    Button->Preset().ApplyOnce = true;
    // A paint draws the preset's look and stores nothing; the next repaint request stores it.
    const QImage Painted = Button->PaintToImage();
    // Look reports what was drawn, while RoundAmount still holds the default of 10, so painting
    // alone did not store the preset.
    EXPECT_EQ(Button->Look().RoundAmount, 25);
    EXPECT_EQ(Button->RoundAmount(), 10);
    EXPECT_EQ(Button->PaintToImage(), Painted);
    // The repaint request stores the preset and sets Kind back to cbprCustom so it is not applied
    // again. The image stays the same because it already showed that look.
    Button->Invalidate();
    EXPECT_EQ(Button->Preset().Kind, CButtonPreset::cbprCustom);
    EXPECT_EQ(Button->RoundAmount(), 25);
    EXPECT_EQ(Button->PaintToImage(), Painted);
    Button->SetRoundAmount(3);
    EXPECT_EQ(Button->RoundAmount(), 3); // left to the user from then on
    EXPECT_EQ(Button->Look().RoundAmount, 3);

    CButton *Except = NewButton();
    // With GlobalPresetExcept on the pen, applying FluentRound leaves the radius at 10. The global
    // apply-colour preset, however, still copies GlobalSyncColor into both the preset colour and
    // Leave.
    Except->Pen().GlobalPresetExcept = true;
    Except->Preset().Kind = CButtonPreset::cbprFluentRound;
    Except->ApplyPreset();
    EXPECT_EQ(Except->RoundAmount(), 10);
    Except->SetUseAccentColor(CAccentColor::None);
    Except->Preset().Kind = CButtonPreset::cbprGlobalApplyColor;
    Except->ApplyPreset();
    EXPECT_EQ(Except->Preset().Color, GlobalPresetSync.GlobalSyncColor);
    EXPECT_EQ(Except->Colors().Leave, GlobalPresetSync.GlobalSyncColor);
}

TEST_F(ButtonTest, FadeBlendsInTwentyFiveSteps)
{
    CButton *Button = NewButton();
    Button->SetUseAccentColor(CAccentColor::None);
    Button->Colors().Leave = 0x000000;
    Button->Colors().Enter = 0xFFFFFF;
    Button->Animations().FadeAnimation = true;
    Button->SetState(CButtonState::mbsEnter);
    // FadeProgress runs from 0 to 10, blending Leave towards Enter. From black to white, each step
    // adds 25 per channel, so progress 4 gives RGB(100, 100, 100) and progress 10 gives 250 rather
    // than 255.
    for (int P = 0; P <= 10; ++P) {
        Button->Animations().FadeProgress = P;
        const uint8_t Amount = static_cast<uint8_t>(25 * P);
        EXPECT_EQ(Button->StateBackgroundColor(false, false), RGB(Amount, Amount, Amount)) << P;
    }
    Button->Animations().FadeAnimation = false;
    // With fading off, the Enter state's colour is Enter outright, whatever FadeProgress holds.
    EXPECT_EQ(Button->StateBackgroundColor(false, false), 0xFFFFFFu);
    Button->Animations().FASpeed = 0; // clamped to 1, never a division by zero
    Button->Animations().FadeAnimation = true;
    EXPECT_NO_THROW(Button->StateBackgroundColor(false, false));
    // RGB(30, 60, 91) maps to 60 on every channel, which matches the channel mean rounded down:
    // 181 / 3 = 60.
    EXPECT_EQ(CButton::DisabledGray(RGB(30, 60, 91)), RGB(60, 60, 60));
}

TEST_F(ButtonTest, KeysClicksAndTheModalResult)
{
    Form.show();
    CButton *Button = NewButton();
    Button->show();
    QList<CButtonState> States;
    int Clicks = 0;
    // One Return press reports only mbsDown. The button then ends in mbsEnter without a further
    // notification.
    Button->OnStateChange = [&](CButton *, CButtonState S) { States.append(S); };
    Button->OnClick = [&](CButton *) {
        ++Clicks;
        Form.ModalResult = mrAbort; // overwritten by the button's own
    };
    Button->setFocus();
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(Button, &Enter);
    EXPECT_EQ(States, QList<CButtonState>({CButtonState::mbsDown}));
    EXPECT_EQ(Clicks, 1);
    // The button's own ModalResult, 0 by default, replaces the mrAbort set in OnClick, so the form
    // ends at 0.
    EXPECT_EQ(Form.ModalResult, 0);
    EXPECT_EQ(Button->State(), CButtonState::mbsEnter);

    CButton *CancelButton = NewButton();
    CancelButton->show();
    // Cancel makes this the form's cancel button. Escape sent to the form clicks it only without
    // modifiers, and that click sets the form's ModalResult to the button's mrCancel.
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;
    int Cancels = 0;
    CancelButton->OnClick = [&](CButton *) { ++Cancels; };
    QKeyEvent ShiftEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&Form, &ShiftEscape);
    EXPECT_EQ(Cancels, 0);
    QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&Form, &Escape);
    EXPECT_EQ(Cancels, 1);
    EXPECT_EQ(Form.ModalResult, mrCancel);

    // Escape as the keyboard sends it (with its character, 27) to a focused button still
    // reaches the window's Cancel button, and only without modifiers; Enter stays the button's.
    Form.ModalResult = mrNone;
    Button->setFocus();
    QKeyEvent ShiftTyped(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier, QString(QChar(27)));
    QCoreApplication::sendEvent(Button, &ShiftTyped);
    EXPECT_EQ(Cancels, 1);
    QKeyEvent Typed(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCoreApplication::sendEvent(Button, &Typed);
    EXPECT_EQ(Cancels, 2);
    // Clicks staying at 1 shows that Escape typed into the focused button did not click that
    // button as Return would.
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Form.ModalResult, mrCancel);
}

TEST_F(ButtonTest, PressShrinksTheDrawingAndReleaseUndoesIt)
{
    Form.show();
    CButton *Button = NewButton();
    Button->show();
    Button->Animations().PressAnimation = true;
    const QPointF Inside(20, 20);
    QMouseEvent Press(QEvent::MouseButtonPress, Inside, Button->mapToGlobal(Inside), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Button, &Press);
    // ShX and ShY are the shrink per axis. The existing comment's inset of 6 and 3 pixels per side
    // is half of each.
    EXPECT_EQ(Button->ShX(), 12);
    EXPECT_EQ(Button->ShY(), 6);
    EXPECT_EQ(Button->State(), CButtonState::mbsDown);

    // The composition: the surface drawn into (6, 3, W - 6, H - 3) over the button's colour.
    const QImage Pressed = Button->PaintToImage();
    // Column 2 lies left of the inset at 6, and row 1 lies above the inset at 3, so both show the
    // bare button colour.
    EXPECT_EQ(Pressed.pixel(2, 20) & 0xFFFFFF, Rgb(Button->Color()));
    EXPECT_EQ(Pressed.pixel(55, 1) & 0xFFFFFF, Rgb(Button->Color()));

    QMouseEvent Release(QEvent::MouseButtonRelease, Inside, Button->mapToGlobal(Inside), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Button, &Release);
    // Release resets both offsets. Because the release point is inside the button, the state
    // returns to mbsEnter rather than mbsLeave.
    EXPECT_EQ(Button->ShX(), 0);
    EXPECT_EQ(Button->ShY(), 0);
    EXPECT_EQ(Button->State(), CButtonState::mbsEnter);
}

TEST_F(ButtonTest, PaintingAtNamedPixels)
{
    CButton *Button = NewButton();
    Button->SetUseAccentColor(CAccentColor::None);
    Button->UnderLine().SetEnable(false);
    Button->SetRoundTransparent(false);

    // The default caption is centred: it starts at 55 - tw / 2.
    QImage Image = Button->PaintToImage();
    EXPECT_EQ(Image.pixel(3, 3) & 0xFFFFFF, Rgb(Button->Colors().Leave));
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Canvas(&Measure);
    Canvas.Font = Button->Font();
    // The caption is measured on a throwaway canvas with the button's font. Its centre sits at 55
    // on the 110-wide button.
    const int Tw = Canvas.TextWidth(Button->Text());
    // The caption is found by its white pixels. The allowances of 2 and 3 cover anti-aliasing at
    // either end.
    const auto [Left, Right] = ColumnsOf(Image, 0xFFFFFF);
    EXPECT_NEAR(Left, 55 - Tw / 2, 2);
    EXPECT_NEAR(Right, 55 - Tw / 2 + Tw, 3);

    // A glyph without a caption sits in the middle.
    Button->SetShowCaption(false);
    // With the caption hidden, the upload glyph supplies the only white pixels, so their extent
    // gives its centre.
    Button->SetButtonIcon(CButtonIcon::cicUpload);
    Image = Button->PaintToImage();
    const auto [GlyphLeft, GlyphRight] = ColumnsOf(Image, 0xFFFFFF);
    EXPECT_NEAR((GlyphLeft + GlyphRight) / 2.0, 55, 2);

    // FlatComplete: the body is the frame colour in every state, the text carries the state colour.
    Button->SetShowCaption(true);
    Button->SetButtonIcon(CButtonIcon::cicNone);
    Button->SetFlatButton(true);
    Button->SetFlatComplete(true);
    Button->Pen().Color = 0x336699;
    Button->SetParentColor(false);
    for (CButtonState State : {CButtonState::mbsLeave, CButtonState::mbsEnter, CButtonState::mbsDown}) {
        Button->SetState(State);
        Image = Button->PaintToImage();
        // The body shows the pen colour in all three states, because FlatComplete moves the state
        // colour into the text.
        EXPECT_EQ(Image.pixel(3, 3) & 0xFFFFFF, Rgb(0x336699));
    }

    // RoundAmount 0: one outline of the frame colour around an unrounded body.
    Button->SetFlatButton(false);
    Button->SetFlatComplete(false);
    Button->SetState(CButtonState::mbsLeave);
    Button->SetRoundTransparent(true);
    Button->SetRoundAmount(0);
    // The corners (0, 0) and (109, 39) and the top edge at column 55 carry the pen colour, while
    // (1, 1) is already body, so the outline is one pixel wide.
    Image = Button->PaintToImage();
    EXPECT_EQ(Image.pixel(0, 0) & 0xFFFFFF, Rgb(0x336699));
    EXPECT_EQ(Image.pixel(109, 39) & 0xFFFFFF, Rgb(0x336699));
    EXPECT_EQ(Image.pixel(55, 0) & 0xFFFFFF, Rgb(0x336699));
    EXPECT_EQ(Image.pixel(1, 1) & 0xFFFFFF, Rgb(Button->Colors().Leave));

    // The corners follow a new radius, colour and size.
    Button->SetRoundAmount(20);
    // At radius 20, pixel (2, 2) lies in the rounded corner and shows the pen colour. Changing the
    // pen colour and then resizing to 200 × 60 must repaint both that corner and the opposite one
    // at (197, 57), with the body still at (10, 30).
    EXPECT_EQ(Button->PaintToImage().pixel(2, 2) & 0xFFFFFF, Rgb(0x336699));
    Button->Pen().Color = 0x00FF00;
    EXPECT_EQ(Button->PaintToImage().pixel(2, 2) & 0xFFFFFF, Rgb(0x00FF00));
    Button->resize(200, 60);
    Image = Button->PaintToImage();
    EXPECT_EQ(Image.pixel(2, 2) & 0xFFFFFF, Rgb(0x00FF00));
    EXPECT_EQ(Image.pixel(197, 57) & 0xFFFFFF, Rgb(0x00FF00));
    EXPECT_EQ(Image.pixel(10, 30) & 0xFFFFFF, Rgb(Button->Colors().Leave));
}

TEST_F(ButtonTest, PicturesDisabledAndUnsizable)
{
    CButton *Button = NewButton();
    Button->SetUseAccentColor(CAccentColor::None);
    Button->UnderLine().SetEnable(false);
    Button->SetShowCaption(false);
    auto Red = std::make_unique<TBitmap>();
    Red->Pixels() = QImage(20, 20, QImage::Format_ARGB32);
    Red->Pixels().fill(Qt::red);
    Button->SetBPicture(std::move(Red));
    Button->SetEnabled(false);
    // Pixel (55, 20) is the centre of the 110 × 40 button, where the picture sits with the caption
    // hidden.
    const QImage Image = Button->PaintToImage();
    // Disabled, the body is painted in the grey that DisabledGray derives from Leave, so the
    // expected blend is computed from that grey.
    const TColor Body = CButton::DisabledGray(Button->Colors().Leave);
    const QRgb Centre = Image.pixel(55, 20);
    EXPECT_NEAR(qRed(Centre), (255 * 100 + GetRValue(Body) * 155) / 255, 3); // red at 100 of 255 over the grey body
    EXPECT_NEAR(qGreen(Centre), GetGValue(Body) * 155 / 255, 3);

    // A picture that cannot be sized marks the caption and painting goes on.
    Button->SetEnabled(true);
    Button->SetShowCaption(true);
    Button->SetRoundTransparent(false);
    Button->SetBPicture(nullptr);
    // Plain is the caption's left edge with no picture. An empty TPngImage must move the leftmost
    // near-white pixel more than 5 columns further left, and the tolerance of 200 admits a faint
    // mark.
    const int Plain = ColumnsOf(Button->PaintToImage(), 0xFFFFFF).first;
    Button->SetBPicture(std::make_unique<TPngImage>());
    const QImage Marked = Button->PaintToImage();
    EXPECT_LT(ColumnsOf(Marked, 0xFFFFFF, 200).first, Plain - 5);
}

TEST_F(ButtonTest, PictureBelowTheCaption)
{
    CButton *Button = NewButton();
    Button->SetUseAccentColor(CAccentColor::None);
    Button->UnderLine().SetEnable(false);
    // cpBottom places the 20 × 40 picture under the caption on a button resized to 80 high, so its
    // middle row is 40.
    Button->SetBImageLayout(CPosition::cpBottom);
    auto Red = std::make_unique<TBitmap>();
    Red->Pixels() = QImage(20, 40, QImage::Format_ARGB32);
    Red->Pixels().fill(Qt::red);
    Button->SetBPicture(std::move(Red));
    Button->resize(110, 80);
    const QImage Image = Button->PaintToImage();
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Canvas(&Measure);
    Canvas.Font = Button->Font();
    // The caption and a box of equal height Th are stacked around row 40, so the caption starts at
    // 40 − Th, and the first red row should lie 5 below the caption's bottom.
    const int Th = Canvas.TextHeight(Button->Text());
    const int Ty = 40 - Th / 2 - Th / 2; // the picture box is as high as the caption
    // Rows are scanned from the top, and the first pure red pixel marks the picture's top edge.
    int Top = -1;
    for (int Y = 0; Y < Image.height() && Top < 0; ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if ((Image.pixel(X, Y) & 0xFFFFFF) == 0xFF0000u) {
                Top = Y;
                break;
            }
    EXPECT_EQ(Top, Ty + Th + 5); // sp pixels below the caption
}

namespace {

// A button that counts how often it is painted.
class TCountingButton : public CButton
{
public:
    using CButton::CButton;
    int Paints = 0;

protected:
    // The count is raised before delegating, so every paint is recorded, including those driven by
    // timers rather than by the test.
    void Paint() override
    {
        ++Paints;
        CButton::Paint();
    }
};

} // namespace

TEST_F(ButtonTest, AnIdleButtonPaintsNoMoreWhateverItsPreset)
{
    // Every preset kind listed here gets its own counting button, including cbprCustom and
    // cbprGlobalApplyColor.
    static const CButtonPreset Presets[] = {
        CButtonPreset::cbprCustom,    CButtonPreset::cbprFluent,       CButtonPreset::cbprFluentFlat,
        CButtonPreset::cbprFluentRound, CButtonPreset::cbprMetro,      CButtonPreset::cbprMetroLink,
        CButtonPreset::cbprMetroSimple, CButtonPreset::cbprMetroFade,  CButtonPreset::cbprFluentGray,
        CButtonPreset::cbprClassic,   CButtonPreset::cbprNewClassic,   CButtonPreset::cbprGlobalApplyColor,
        CButtonPreset::cbprWin32,     CButtonPreset::cbprAeroLink,     CButtonPreset::cbprLink,
    };
    Form.resize(600, 700);
    Form.show();
    QList<TCountingButton *> Buttons;
    for (const CButtonPreset Preset : Presets) {
        auto *Button = new TCountingButton(&Form, Form.ClientArea());
        Button->Preset().Kind = Preset;
        // The buttons are laid out four per row, 120 apart across and 45 down, so all fifteen fit
        // inside the 600 × 700 form.
        Button->move(10 + 120 * (Buttons.size() % 4), 10 + 45 * (Buttons.size() / 4));
        Button->show();
        Buttons.append(Button);
    }
    // The first paints, and a focus fade if one started, come and go.
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(Buttons.begin(), Buttons.end(), [](TCountingButton *B) { return B->Paints > 0 && !B->FadeTimerRunning(); });
    }));
    // A further short pump lets late paints settle before the counts are taken. The counts must
    // not grow during the longer pump that follows, so a timer, fade or preset that keeps
    // repainting an idle button fails here.
    Pump(50);
    QList<int> Before;
    for (TCountingButton *Button : Buttons)
        Before.append(Button->Paints);
    Pump(500);
    for (qsizetype I = 0; I < Buttons.size(); ++I)
        EXPECT_EQ(Buttons[I]->Paints - Before[I], 0) << "preset " << static_cast<int>(Presets[I]);
}
