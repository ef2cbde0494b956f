#include "Pakvista.Looks.h"

namespace {

constexpr TColor WindowButtonFontColor = 0xD7821A;

} // namespace

TFont FontOf(const char *Name, int32_t Pixels, TFontStyles Style)
{
    TFont Font;
    Font.Name = QLatin1String(Name);
    Font.SetHeight(-Pixels);
    Font.Style = Style;
    return Font;
}

CButton *StandardButton(TComponent *Owner, QWidget *Parent, const QString &Text, int32_t Width, int32_t Height)
{
    auto *Button = new CButton(Owner, Parent);
    Button->resize(Width, Height);
    Button->SetText(Text);
    TFont Font = FontOf("Segoe UI Semibold", 16);
    Font.Color = WindowButtonFontColor;
    Button->SetFont(Font);
    Button->TextColors().Enter = Button->TextColors().Leave = Button->TextColors().Down = clWhite;
    Button->TextColors().BLine = clBlack;
    Button->Animations().FadeAnimation = true;
    Button->Animations().FASpeed = 10;
    Button->Animations().PressAnimation = false;
    Button->UnderLine().SetUnderLineRound(true);
    Button->UnderLine().SetUnderLineThicknes(6);
    Button->Preset().Kind = CButtonPreset::cbprCustom;
    Button->Pen().Width = 0;
    return Button;
}

void SetButtonColors(CButton *Button, const TButtonColorSet &Colors)
{
    Button->Colors().Enter = Colors.Enter;
    Button->Colors().Leave = Colors.Leave;
    Button->Colors().Down = Colors.Down;
    Button->Colors().BLine = Colors.BLine;
    Button->Pen().Color = Colors.Pen;
}
