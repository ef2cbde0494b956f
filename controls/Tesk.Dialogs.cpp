/*
 * Builds and runs a modal message box on a form of its own. CDialogBox::ExecuteInherited measures
 * the dialog units of the text font, then lays out the title bar, the wrapped prompt and the
 * footer strip. CDialog::Execute then adds the kind's icon, the optional confirm tick box and one
 * button per set bit of Buttons, picks the Escape and default buttons, and fits the form to the
 * primary screen. Footer, confirm box and buttons are placed again at the end, and the form is
 * freed once shown. ShowMessageDialog fills a CDialog from its arguments and runs it.
 */
#include "Tesk.Dialogs.h"

#include "Platform.Environment.h"
#include "Platform.Math.h"
#include "Tesk.Strings.h"
#include "Tesk.Visual.StandardIcons.h"
#include "Toolkit.Application.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// One kind of button; entry N of ButtonKinds describes the button for bit N of Buttons.
struct TButtonKind
{
    const char *Caption;
    int32_t Result;
    CButtonIcon Icon;
};

// Indexed by bit number in CreateButtons and Execute; bits 12 to 15 have no entry and get an empty
// caption, result 0 and no icon.
const TButtonKind ButtonKinds[12] = {
    {"Yes", mrYes, CButtonIcon::cicYes},          {"No", mrNo, CButtonIcon::cicNo},
    {"Ok", mrOk, CButtonIcon::cicTrueYes},        {"Cancel", mrCancel, CButtonIcon::cicNo},
    {"Abort", mrAbort, CButtonIcon::cicNoAllow},  {"Retry", mrRetry, CButtonIcon::cicRetry},
    {"Ignore", mrIgnore, CButtonIcon::cicNoAllow}, {"All", mrAll, CButtonIcon::cicTrueYes},
    {"No to All", mrNoToAll, CButtonIcon::cicNo}, {"Yes to All", mrYesToAll, CButtonIcon::cicYes},
    {"Help", mrHelp, CButtonIcon::cicQuestion},   {"Close", mrClose, CButtonIcon::cicNo},
};

// The beep handed to MessageBeep and the icon shown for one message kind.
struct TKindLook
{
    uint32_t Beep;
    TeskIconType Icon;
};

// Indexed by the value of CMessageType in Execute, so its order follows that enum.
const TKindLook KindLooks[] = {
    {0x00, TeskIconType::ciconInformation}, {0x14, TeskIconType::ciconError},   {0x14, TeskIconType::ciconStop},
    {0x46, TeskIconType::ciconQuestion},    {0x32, TeskIconType::ciconCheckmark}, {0x32, TeskIconType::ciconWarning},
    {0x00, TeskIconType::ciconStar},
};

constexpr TColor DesignPresetColor = 0xFFA028;
// A text of up to LongText characters is as many dialog units wide as it has characters; a longer
// one wraps at WrappedTextUnits.
constexpr int32_t LongText = 80, WrappedTextUnits = 62, SpacingThreshold = 260;
// A text colour whose brightness lies within TextContrastBand of the form's is moved by TextShift:
// by -150 on a form brighter than LightFormBrightness, by +150 otherwise.
constexpr int32_t TextContrastBand = 75, LightFormBrightness = 155, TextShift = 150;
constexpr int32_t DarkTitleBrightness = 65, FooterShade = -20;
constexpr int32_t ButtonPadding = 50, MinimumButtonWidth = 90;
constexpr double ButtonHeightShare = 0.8;

// A*B/C rounded, with the product taken in double so it cannot overflow int32; MulDiv(6, 7, 2) is
// 21.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) { return static_cast<int32_t>(Round(static_cast<double>(A) * B / C)); }

} // namespace

// The hidden host form owns the design button, the template that ApplyButtonDesign copies onto
// every button of the dialog.
CDialogBox::CDialogBox() : FDesignHost(std::make_unique<TForm>())
{
    FButtonDesign = std::make_unique<CButton>(nullptr, FDesignHost->ClientArea());
    FButtonDesign->Preset().Color = DesignPresetColor;
    TextFont.Name = QStringLiteral("Segoe UI");
    TextFont.SetSize(10);
    TextFont.Color = clBlack;
}

CDialogBox::~CDialogBox()
{
    // The shown form goes first, then the design button.
    FreeForm();
    FButtonDesign.reset();
}

void CDialogBox::SetFooterColor(TColor Value)
{
    FFooterColor = Value;
    // Makes ExecuteInherited use this colour instead of the form colour shaded by FooterShade.
    CustomFooterColor = true;
}

void CDialogBox::SetButtonColor(TColor AColor)
{
    // The accent is switched off so these fixed colours are used; hover is shifted by +60, pressed
    // and line by -100.
    FButtonDesign->SetUseAccentColor(CAccentColor::None);
    FButtonDesign->Colors().Leave = AColor;
    FButtonDesign->Colors().Enter = ChangeColorLight(AColor, 60);
    FButtonDesign->Colors().Down = ChangeColorLight(AColor, -100);
    FButtonDesign->Colors().BLine = ChangeColorLight(AColor, -100);
}

void CDialogBox::ExecuteInherited()
{
    // clWindow becomes the real button-face colour, so the brightness comparisons below work on an
    // RGB value.
    if (FormColor == clWindow)
        FormColor = ColorToRGB(clBtnFace);

    FForm = std::make_unique<TForm>();
    FForm->SetBorderStyle(TFormBorderStyle::bsDialog);
    FForm->SetCaption(Title);
    FForm->AccessibleRole = QAccessible::Dialog; // a screen reader reads its title, then its text
    FForm->setAccessibleDescription(Text);
    FForm->SetColor(FormColor);
    FForm->SetFont(TextFont);

    {
        // A dialog unit is the average width of the 52 letters (integer division) by the line
        // height; letters 364 pixels wide give X = 7.
        QImage Measure(1, 1, QImage::Format_ARGB32);
        TCanvas Canvas(&Measure);
        Canvas.Font = TextFont;
        const QSize Letters = Canvas.TextExtent(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        FDialogUnits = QPoint(Letters.width() / 52, Letters.height());
    }
    const int32_t X = FDialogUnits.x(), Y = FDialogUnits.y();

    if (AutoTextAdjust) {
        const int32_t T = ColorBrightness(TextFont.Color, 255), F = ColorBrightness(FormColor, 255);
        // E.g. T = 100 and F = 140 lie within 75 of each other, and F is not above 155, so the
        // text is shifted by +150.
        if (T >= F - TextContrastBand && T <= F + TextContrastBand)
            TextFont.Color = ChangeColorLight(TextFont.Color, F > LightFormBrightness ? -TextShift : TextShift);
    }

    // The title bar, in the dialog's own colour.
    FTitlebarHeight = 0;
    const TWindowsVersion Version = GetWindowsVersion();
    // Major plus Minor/10, so 6.1 passes and 5.1 does not.
    if (Version.Major + Version.Minor / 10.0 >= 6.0) {
        auto *Panel = new TTitleBarPanel(FForm.get(), FForm.get());
        TCustomTitleBar &Bar = FForm->CustomTitleBar;
        Bar.Enabled = true;
        Bar.Control = Panel;
        Bar.Height = Panel->height();
        Bar.SystemColors = false;
        Bar.SystemButtons = false;
        // Black title text on a form brighter than 65, white otherwise; hover and pressed shades
        // move 20 and 40 the other way.
        const TColor Fore = ColorBrightness(FormColor, 255) > DarkTitleBrightness ? clBlack : clWhite;
        Bar.BackgroundColor = Bar.InactiveBackgroundColor = FormColor;
        Bar.ButtonBackgroundColor = Bar.ButtonInactiveBackgroundColor = FormColor;
        Bar.ForegroundColor = Bar.InactiveForegroundColor = Fore;
        Bar.ButtonForegroundColor = Bar.ButtonInactiveForegroundColor = Fore;
        Bar.ButtonHoverBackgroundColor = ChangeColorLight(FormColor, Fore == clBlack ? -20 : 20);
        Bar.ButtonPressedBackgroundColor = ChangeColorLight(FormColor, Fore == clBlack ? -40 : 40);
        Bar.ButtonHoverForegroundColor = Bar.ButtonPressedForegroundColor = Fore;
        FForm->TitleBarChanged();
        FTitlebarHeight = Bar.Height;
    }
    // The client area starts as the title bar alone; the prompt and buttons add to it below.
    FClientHeight = FTitlebarHeight;
    FClientWidth = 0;
    // Never a zero size, even without a title bar.
    FForm->resize(std::max(1, FClientWidth), std::max(1, FClientHeight));

    if (PromptCreation) {
        // A 50-character text is 50 units wide, a 200-character one 62.
        const int32_t W = Text.size() <= LongText ? static_cast<int32_t>(Text.size()) : WrappedTextUnits;
        FPrompt = new TLabel(FForm.get(), FForm.get());
        FPrompt->SetFont(TextFont);
        FPrompt->SetLayout(TTextLayout::tlCenter);
        FPrompt->ShowAccelChar = false;
        int32_t MaxWidth = W * X;
        // With CDialog's 5 spacing units the limit is (260-5)/4 = 63, so only texts of 64 to 80
        // characters lose the extra width: at X = 7 a 70-character text gets 490 - 35 = 455
        // pixels.
        if (ExtraSpacingUnits > 0 && W > (SpacingThreshold - ExtraSpacingUnits) / 4)
            MaxWidth -= ExtraSpacingUnits * X;
        FPrompt->SetMaxWidth(MaxWidth);
        FPrompt->SetWordWrap(true);
        FPrompt->SetCaption(Text);
        // Three dialog units in from the left, one line below the title bar; X = 7 gives x = 21.
        FPrompt->move(MulDiv(6, X, 2), MulDiv(1, Y, 1) + FTitlebarHeight);
        FClientHeight = FForm->height() + FPrompt->y() + FPrompt->height();
        // Prompt width, its left margin on both sides, and the extra spacing.
        FClientWidth = 2 * FPrompt->x() + FPrompt->width() + ExtraSpacingUnits * X;
    }

    if (HasButtons) {
        // A throwaway button given the design only to measure its height; the dialog's buttons are
        // 80% of that, truncated.
        CButton Probe(nullptr, FDesignHost->ClientArea());
        ApplyButtonDesign(Probe, *FButtonDesign);
        FButtonHeight = static_cast<int32_t>(Trunc(Probe.height() * ButtonHeightShare));
        FClientHeight += FButtonHeight;
        // A third of a line height, rounded, used as the gap around buttons and boxes.
        FButtonOffset = MulDiv(1, Y, 3);
        FFooter = new TLabel(FForm.get(), FForm.get());
        FFooter->SetAutoSize(false);
        FFooter->SetTransparent(false);
        FFooter->SetColor(CustomFooterColor ? FFooterColor : ChangeColorLight(FormColor, FooterShade));
        // The footer spans the button row with one offset above and below, at the bottom of the
        // client area; its width is widened later by CreateConfirmBox and CreateButtons as needed.
        const int32_t FooterHeight = 2 * FButtonOffset + FButtonHeight;
        FFooter->SetBounds(0, FClientHeight - FooterHeight, FClientWidth, FooterHeight);
        FFooter->setVisible(EnableFooter);
    }
    FForm->resize(FClientWidth, FClientHeight);
}

// Frees the form when asked, also when ShowModal throws, and then rethrows.
int32_t CDialogBox::ModalExecution(bool FreeMem)
{
    int32_t Result = mrCancel;
    try {
        Result = FForm->ShowModal();
    } catch (...) {
        if (FreeMem)
            FreeForm();
        throw;
    }
    if (FreeMem)
        FreeForm();
    return Result;
}

void CDialogBox::FreeForm()
{
    // The prompt and footer are children of the form and are deleted with it, so their pointers
    // are cleared first.
    FPrompt = nullptr;
    FFooter = nullptr;
    FForm.reset();
}

// Five dialog units of extra width beside the prompt, which also narrows long prompts in
// ExecuteInherited.
CDialog::CDialog() { ExtraSpacingUnits = 5; }

// Searches only the form's direct children; nullptr when no button has that result.
CButton *CDialog::ButtonWithResult(int32_t Result) const
{
    CButton *Found = nullptr;
    for (QWidget *Child : FForm->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->ModalResult == Result)
            Found = Button; // the last one created wins
    return Found;
}

// Buttons are placed from the right edge leftwards in bit order, so the lowest set bit is
// rightmost: with client width 400, offset 6 and 90-pixel buttons, the first sits at x = 304, the
// second at 208.
void CDialog::CreateButtons()
{
    int32_t X = FClientWidth;
    const int32_t Y = FClientHeight - FButtonHeight - FButtonOffset;
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Canvas(&Measure);
    Canvas.Font = FButtonDesign->Font();
    QList<CButton *> Created;
    for (int Bit = 0; Bit < 16; ++Bit) {
        if (!(Buttons & (1u << Bit)))
            continue;
        auto *Button = new CButton(FForm.get(), FForm.get());
        Button->Preset().IgnoreGlobalSync = !GlobalSyncTogle;
        const QString Caption = Bit < 12 ? QLatin1String(ButtonKinds[Bit].Caption) : QString();
        // At least 90 pixels, else caption width plus 50.
        const int32_t Width = std::max(MinimumButtonWidth, Canvas.TextWidth(Caption) + ButtonPadding);
        Button->SetBounds(X - Width - FButtonOffset, Y, Width, FButtonHeight);
        Button->ModalResult = Bit < 12 ? ButtonKinds[Bit].Result : 0;
        Button->SetText(Caption);
        Button->SetButtonIcon(Bit < 12 ? ButtonKinds[Bit].Icon : CButtonIcon::cicNone);
        ApplyButtonDesign(*Button, *FButtonDesign);
        if (Button->Preset().Kind == CButtonPreset::cbprFluent)
            Button->Preset().Kind = CButtonPreset::cbprCustom;
        // With a footer the button's pen takes the footer colour, or the form colour when there is
        // no footer.
        if (EnableFooter) {
            Button->SetParentColor(false);
            Button->Pen().FormSyncedColor = false;
            Button->Pen().Color = FFooter ? FFooter->Color() : FormColor;
        }
        Created.append(Button);
        X -= Width + FButtonOffset;
    }
    // X is the left edge of the leftmost button: at X = -20 with offset 6 everything moves right
    // by 26, leaving that button 6 pixels from the left edge.
    if (X < FButtonOffset) {
        // Too many buttons for the text: the window widens and the buttons keep to its right edge.
        const int32_t Grow = std::abs(X) + FButtonOffset;
        FClientWidth += Grow;
        for (CButton *Button : Created)
            Button->move(Button->x() + Grow, Button->y());
        if (FFooter)
            FFooter->resize(FClientWidth, FFooter->height());
        FForm->resize(FClientWidth, FForm->height());
    }
}

// The order is needed: the icon takes the prompt's place and the prompt moves right by the image
// height plus the offset, the confirm box then sits under the moved prompt, and CreateButtons uses
// the client height the box has grown.
int32_t CDialog::Execute()
{
    ExecuteInherited();
    FForm->setMinimumHeight(FTitlebarHeight + ImageHeight);
    FIcon = new CStandardIcon(FForm.get(), FForm.get());
    FIcon->SetBounds(FPrompt->x(), FPrompt->y(), ImageHeight, FIcon->height());
    // KindLooks has seven entries, one per message kind.
    const TKindLook &Look = KindLooks[static_cast<int>(Kind)];
    MessageBeep(Look.Beep);
    FIcon->SetSelectedIcon(Look.Icon);
    FPrompt->move(FPrompt->x() + ImageHeight + FButtonOffset, FPrompt->y());
    FPrompt->SetMinHeight(ImageHeight);
    CreateConfirmBox();
    CreateButtons();

    // Escape answers with the button that changes nothing: Cancel where there is one, else No,
    // else the OK of a box that only informs.
    for (const int32_t Result : {mrCancel, mrNo, mrOk})
        if (CButton *Button = ButtonWithResult(Result)) {
            Button->Cancel = true;
            break;
        }
    // Several buttons can carry Default after these steps; only a DefaultResult that matches a
    // button leaves it the sole default and gives it the focus.
    if (Buttons & mbOK) {
        if (CButton *Button = ButtonWithResult(mrOk))
            Button->Default = true;
    } else if (Buttons & mbYes) {
        if (CButton *Button = ButtonWithResult(mrYes))
            Button->Default = true;
    }
    CButton *Default = nullptr;
    if (Buttons & mbAll)
        Default = ButtonWithResult(mrAll);
    else if (Buttons & mbYesToAll)
        Default = ButtonWithResult(mrYesToAll);
    else
        for (int Bit = 0; Bit < 12 && !Default; ++Bit)
            if (Buttons & (1u << Bit))
                Default = ButtonWithResult(ButtonKinds[Bit].Result);
    if (Default)
        Default->Default = true;
    if (CButton *Chosen = DefaultResult != mrNone ? ButtonWithResult(DefaultResult) : nullptr) {
        for (QWidget *Child : FForm->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (auto *Button = dynamic_cast<CButton *>(Child))
                Button->Default = Button == Chosen;
        Chosen->setFocus(Qt::OtherFocusReason);
    }

    // After the defaults are chosen, so the confirm button loses any Default given to it above.
    ConnectConfirmBox();

    // The form must at least reach below the icon, the footer and one offset.
    const int32_t Needed = FIcon->y() + FIcon->height() + (FFooter ? FFooter->height() : 0) + FButtonOffset;
    if (FForm->height() < Needed)
        FForm->resize(FForm->width(), Needed);
    // Fitted before the final placing below, which follows the possibly shortened form.
    FitOnScreen();
    if (FConfirmBox) // under the text, which may have been shortened
        FConfirmBox->move(FConfirmBox->x(), FPrompt->y() + FPrompt->height() + FButtonOffset);
    if (FFooter) // the footer keeps to the bottom edge
        FFooter->move(0, FForm->height() - FFooter->height());
    for (QWidget *Child : FForm->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *Button = dynamic_cast<CButton *>(Child))
            Button->move(Button->x(), FForm->height() - FButtonHeight - FButtonOffset);

    FForm->CenterOn(nullptr);
    // A hook that sees the finished dialog just before it is shown.
    if (OnShowForTesting)
        OnShowForTesting(this);
    return ModalExecution(true);
}

void CDialog::CreateConfirmBox()
{
    // No box and no growth when there is no confirm text.
    if (ConfirmText.isEmpty())
        return;
    FConfirmBox = new TCheckBox(FForm.get(), FForm.get());
    FConfirmBox->SetFont(TextFont);
    FConfirmBox->SetCaption(ConfirmText);
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Canvas(&Measure);
    Canvas.Font = TextFont;
    const TRect Box = FConfirmBox->BoxRect();
    // Taller of text and tick box plus one offset; width is the box's right edge, the text and an
    // offset on each side of it.
    const int32_t Height = std::max(Canvas.TextHeight(ConfirmText), Box.Height()) + FButtonOffset;
    const int32_t Width = Box.Right + FButtonOffset + Canvas.TextWidth(ConfirmText) + FButtonOffset;
    FConfirmBox->SetBounds(FPrompt->x(), FPrompt->y() + FPrompt->height() + FButtonOffset, Width, Height);
    // The window grows by the box; the buttons below it follow.
    const int32_t Grow = Height + FButtonOffset;
    FClientHeight += Grow;
    FClientWidth = std::max(FClientWidth, FConfirmBox->x() + Width + FButtonOffset);
    FForm->resize(FClientWidth, FForm->height() + Grow);
    // The footer moves down with the grown form.
    if (FFooter)
        FFooter->SetBounds(0, FFooter->y() + Grow, FClientWidth, FFooter->height());
}

void CDialog::ConnectConfirmBox()
{
    // Nothing is connected without a confirm box or without a button of ConfirmResult.
    CButton *Confirm = FConfirmBox ? ButtonWithResult(ConfirmResult) : nullptr;
    if (!Confirm)
        return;
    // Without the tick it answers nothing, however it is pressed (a screen reader's action too).
    auto Follow = [Confirm, Result = ConfirmResult](TCheckBox *Box) {
        Confirm->SetEnabled(Box->Checked());
        Confirm->ModalResult = Box->Checked() ? Result : mrNone;
    };
    // Called once at once, so the button starts disabled while the box is unticked.
    Follow(FConfirmBox);
    FConfirmBox->OnClick = Follow;
    Confirm->Default = false;
    Confirm->OnKeyPress = [](CButton *, QChar &Key) {
        if (Key == QChar(13))
            Key = QChar(); // Enter is the default answer's, never this one's
    };
}

// E.g. a form 1200 high on a 1000-pixel screen has excess 200; a 900-pixel prompt of 20-pixel
// lines keeps 35 lines (700 pixels), and the form shrinks by 200.
void CDialog::FitOnScreen()
{
    // A text too long for the screen (an error that goes on for pages) shows as many of its
    // first lines as fit, the last one ending in "…"; the buttons stay on the screen.
    const QScreen *Screen = QGuiApplication::primaryScreen();
    if (!Screen || !FPrompt)
        return;
    const int32_t Excess = FForm->height() - Screen->availableGeometry().height();
    if (Excess <= 0)
        return;
    const int32_t Line = static_cast<int32_t>(std::ceil(QFontMetricsF(FPrompt->Font().ToQFont()).height()));
    // At least one line, however large the excess.
    const int32_t Lines = std::max(1, (FPrompt->height() - Excess) / std::max(Line, 1));
    const int32_t Shorter = FPrompt->height() - Lines * Line;
    FPrompt->SetAutoSize(false);
    FPrompt->EllipsisPosition = TEllipsisPosition::epEndEllipsis;
    FPrompt->resize(FPrompt->width(), Lines * Line);
    FForm->resize(FForm->width(), FForm->height() - Shorter);
}

// Copies the design's look only; the bounds, text, modal result and icon are set by CreateButtons.
void ApplyButtonDesign(CButton &Target, CButton &Source)
{
    Target.Preset().Color = Source.Preset().Color;
    Target.Preset().Kind = Source.Preset().Kind;
    Target.Preset().PenColorAuto = Source.Preset().PenColorAuto;
    Target.Preset().ApplyOnce = Source.Preset().ApplyOnce;
    Target.SetUseAccentColor(Source.UseAccentColor());
    Target.Colors().Assign(Source.Colors());
    Target.SetFlatButton(Source.FlatButton());
    Target.SetFlatComplete(Source.FlatComplete());
    Target.setCursor(Source.cursor());
    Target.SetFont(Source.Font());
    Target.SetFontAutoSize(Source.FontAutoSize());
    Target.SetGradientOptions(Source.GradientOptions());
    Target.SetRoundAmount(Source.RoundAmount());
    Target.SetRoundTransparent(Source.RoundTransparent());
    Target.TextColors().Assign(Source.TextColors());
    Target.UnderLine().SetUnderLineRound(Source.UnderLine().UnderLineRound());
    Target.UnderLine().SetUnderLineThicknes(Source.UnderLine().UnderLineThicknes());
    Target.UnderLine().SetEnable(Source.UnderLine().Enable());
}

// ButtonColor is int64 so that -1, meaning keep the design's colours, lies outside every TColor;
// the text colour set here from the form colour may still be shifted by AutoTextAdjust in
// ExecuteInherited.
int32_t ShowMessageDialog(const QString &Title, const QString &Text, CMessageType Kind, TMsgDlgButtons Buttons,
                          CButtonPreset Preset, TColor FormColor, bool EnableFooter, int64_t ButtonColor, bool GlobalSync,
                          int32_t DefaultResult, const QString &ConfirmText)
{
    CDialog Dialog;
    Dialog.DefaultResult = DefaultResult;
    Dialog.ConfirmText = ConfirmText;
    Dialog.Title = Title;
    Dialog.Text = Text;
    Dialog.EnableFooter = EnableFooter;
    Dialog.GlobalSyncTogle = GlobalSync;
    Dialog.FormColor = FormColor;
    Dialog.TextFont.Color = ContrastTextColor(FormColor);
    if (ButtonColor != -1)
        Dialog.SetButtonColor(static_cast<TColor>(ButtonColor));
    Dialog.ButtonDesign().Preset().Kind = Preset;
    Dialog.ButtonDesign().Preset().Color = static_cast<TColor>(ButtonColor);
    Dialog.Buttons = Buttons;
    Dialog.Kind = Kind;
    return Dialog.Execute();
}
