#include "Toolkit.StdCtrls.h"

#include <QImage>

TLabel::TLabel(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetParentColor(true);
    AdjustBounds();
}

DEFINE_STORING_SETTER(TLabel, Caption, const QString &, FCaption, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, Font, const TFont &, FFont, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, WordWrap, bool, FWordWrap, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, AutoSize, bool, FAutoSize, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, Transparent, bool, FTransparent, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, Layout, TTextLayout, FLayout, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, MaxWidth, int32_t, FMaxWidth, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, MinHeight, int32_t, FMinHeight, AdjustBounds(); update())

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
