/*
 * Draws tooltips as a filled rectangle with a rounded border and padded, word-wrapped text. They
 * are sized with the same padding, so the measured text fits the drawn area. The light and dark
 * variants only pick their two colours from the theme manager's tooltip set.
 */
#include "Lumo.ToolTip.h"

#include "Lumo.Graphics.h"
#include "Lumo.ThemeManager.h"

uint8_t TooltipHorizontalPadding = 7;
uint8_t TooltipVerticalPadding = 5;

namespace {

constexpr int32_t BorderRoundness = 5;

} // namespace

FXCustomTooltip::FXCustomTooltip(QWidget *aOwner) : THintWindow(aOwner)
{
    WindowBorder = false; // no window border: the tooltip draws its own
    // Read once here; changing ShowShadow later does not reach DropShadow in this code.
    DropShadow = ShowShadow;
    Font.Name = QStringLiteral("Segoe UI");
    Font.SetSize(8);
}

TRect FXCustomTooltip::CalcHintRect(int32_t MaxWidth, const QString &AHint, const void *)
{
    Canvas().Font = Font;
    TRect R = Rect(0, 0, MaxWidth, 0);
    uint32_t Flags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
    if (layoutDirection() == Qt::RightToLeft)
        Flags |= DT_RTLREADING;
    Canvas().DrawText(AHint, R, Flags);
    R.Right += (TooltipHorizontalPadding + BorderThickness) * 2;
    // Padding and border are added on both sides: text of 100×16 with the defaults 7, 5 and 2
    // gives 118×30.
    R.Bottom += (TooltipVerticalPadding + BorderThickness) * 2;
    return R;
}

void FXCustomTooltip::Paint()
{
    const int32_t Width = width(), Height = height();
    Canvas().Brush.Style = TBrushStyle::bsSolid;
    Canvas().Brush.Color = BackColor;
    Canvas().FillRect(Rect(0, 0, Width, Height));

    // A clear brush keeps the outline from filling over the background.
    Canvas().Brush.Style = TBrushStyle::bsClear;
    DrawBorderOutline(Canvas(), Rect(0, 0, Width, Height), BorderColor, BorderThickness, BorderRoundness);

    Canvas().Font = Font;
    Canvas().Font.Color = TextColorForBackground(BackColor);
    const int32_t H = TooltipHorizontalPadding + BorderThickness, V = TooltipVerticalPadding + BorderThickness;
    TRect TextRect = Rect(H, V, Width - H, Height - V);
    Canvas().DrawText(Caption, TextRect, DT_WORDBREAK | DT_END_ELLIPSIS | DT_VCENTER);
}

FXLightTooltip::FXLightTooltip(QWidget *aOwner) : FXCustomTooltip(aOwner) { ApplyColor(); }

void FXLightTooltip::ApplyColor()
{
    // Without a manager the colours stay at their defaults.
    if (!ThemeManager)
        return;
    BackColor = ThemeManager->FSystemToolTip->LightBackGround();
    BorderColor = ThemeManager->FSystemToolTip->LightBackGroundInterior();
}

FXDarkTooltip::FXDarkTooltip(QWidget *aOwner) : FXCustomTooltip(aOwner) { ApplyColor(); }

void FXDarkTooltip::ApplyColor()
{
    if (!ThemeManager)
        return;
    BackColor = ThemeManager->FSystemToolTip->DarkBackGround();
    BorderColor = ThemeManager->FSystemToolTip->DarkBackGroundInterior();
}
