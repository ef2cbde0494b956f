#include "Toolkit.StdCtrls.h"

#include <QImage>

TLabel::TLabel(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetParentColor(true);
    AdjustBounds();
}

#define TLABEL_SETTER(Name, Type, Field)                                                                               \
    void TLabel::Set##Name(Type Value)                                                                                 \
    {                                                                                                                  \
        Field = Value;                                                                                                 \
        AdjustBounds();                                                                                                \
        update();                                                                                                      \
    }
TLABEL_SETTER(Caption, const QString &, FCaption)
TLABEL_SETTER(Font, const TFont &, FFont)
TLABEL_SETTER(WordWrap, bool, FWordWrap)
TLABEL_SETTER(AutoSize, bool, FAutoSize)
TLABEL_SETTER(Transparent, bool, FTransparent)
TLABEL_SETTER(Layout, TTextLayout, FLayout)
TLABEL_SETTER(MaxWidth, int32_t, FMaxWidth)
TLABEL_SETTER(MinHeight, int32_t, FMinHeight)
#undef TLABEL_SETTER

uint32_t TLabel::TextFlags() const
{
    uint32_t Flags = FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (!ShowAccelChar)
        Flags |= DT_NOPREFIX;
    return Flags;
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Canvas(&Measure);
    Canvas.Font = FFont;
    const int32_t Limit = FWordWrap && FMaxWidth > 0 ? FMaxWidth : 100000;
    TRect R = Rect(0, 0, Limit, 0);
    Canvas.DrawText(FCaption.isEmpty() ? QStringLiteral(" ") : FCaption, R, TextFlags() | DT_CALCRECT);
    int32_t W = R.Width(), H = R.Height();
    if (FMaxWidth > 0)
        W = std::min(W, FMaxWidth);
    H = std::max(H, FMinHeight);
    resize(W, H);
}

void TLabel::Paint()
{
    if (!FTransparent) {
        Canvas().Brush.Color = Color();
        Canvas().FillRect(Rect(0, 0, width(), height()));
    }
    Canvas().Brush.Style = TBrushStyle::bsClear;
    Canvas().Font = FFont;
    TRect R = Rect(0, 0, width(), height());
    if (FLayout != TTextLayout::tlTop) {
        TRect Measured = R;
        Canvas().DrawText(FCaption, Measured, TextFlags() | DT_CALCRECT);
        const int32_t Spare = height() - Measured.Height();
        R.Top += FLayout == TTextLayout::tlCenter ? Spare / 2 : Spare;
    }
    Canvas().DrawText(FCaption, R, TextFlags());
}
