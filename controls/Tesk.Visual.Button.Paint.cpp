// How a button draws itself: frame, body, glyph or picture, caption, subtext, underline,
// corners, then the composition that shows the press shrink.

#include "Platform.Math.h"
#include "Tesk.GDI.h"
#include "Tesk.Graphics.h"
#include "Tesk.Strings.h"
#include "Tesk.Visual.Button.h"
#include "Toolkit.Application.h"
#include "Toolkit.Focus.h"
#include "Toolkit.Forms.h"

#include <QPainter>

namespace {

constexpr int32_t GlyphSpacing = 5;
constexpr int32_t PenPixel = 1; // the one-pixel width of the drawing pen in the layout
constexpr uint8_t DisabledPictureOpacity = 100;
const QString NoPictureMark = QStringLiteral("\U0001F6AB");

// The glyph each icon draws (the Segoe icon is the button's own).
const QString IconGlyphs[] = {
    QString(),                          // cicNone
    QString(),                          // cicSegoeFluent
    QStringLiteral("\u2714"),           // cicYes
    QStringLiteral("\u274C"),           // cicNo
    QStringLiteral("\u2705"),           // cicTrueYes
    QStringLiteral("\U0001F6AB"),       // cicNoAllow
    QStringLiteral("\u2754 "),          // cicQuestion
    QStringLiteral("\u26A0"),           // cicWarning
    QStringLiteral("\u27A4"),           // cicStart
    QStringLiteral("\u1405"),           // cicNext
    QStringLiteral("\u140A"),           // cicBack
    QStringLiteral("\u1403"),           // cicUp
    QStringLiteral("\u1401"),           // cicDown
    QStringLiteral("\u279C"),           // cicArrow
    QStringLiteral("\u27A5"),           // cicEnter
    QStringLiteral("\U0001F501"),       // cicRetry
    QStringLiteral("\u25BC "),          // cicDownload
    QStringLiteral("\u25B2"),           // cicUpload
    QStringLiteral("\U0001F50E"),       // cicSearch
    QStringLiteral("\U0001F50D"),       // cicSearchL
};

struct TLayout
{
    int32_t W, H, PW, Sp, Tw, Th, Sw = 0, Sh = 0, Iw = 0, Ih, Ix = 0, Iy = 0, Tx = 0, Ty = 0, Sx = 0, Sy = 0, Tws;
};

// The caption, subtext and picture positions for the layout and the alignment.
void PlaceByLayout(TLayout &L, CPosition Layout, TAlignment Alignment)
{
    const int32_t H2 = L.H / 2, W2 = L.W / 2;
    switch (Layout) {
    case CPosition::cpLeft:
    case CPosition::cpRight:
        L.Ty = H2 - L.Th / 2 - L.Sh / 2;
        L.Iy = L.Ty;
        break;
    case CPosition::cpTop:
        L.Ty = H2 - L.Th / 2 + L.Ih / 2 - L.Sh / 2;
        L.Iy = L.Ty - L.Sp - L.Ih;
        break;
    case CPosition::cpBottom:
        L.Ty = H2 - L.Th / 2 - L.Ih / 2 - L.Sh / 2;
        L.Iy = L.Ty + L.Th + L.Sp + L.Sh;
        break;
    }
    L.Sy = L.Ty + L.Sh;

    switch (Layout) {
    case CPosition::cpLeft:
        if (Alignment == TAlignment::taLeftJustify) {
            L.Tx = PenPixel + L.Tws + 2 * L.Sp + L.Iw;
            L.Ix = PenPixel + L.Tws + L.Sp;
        } else if (Alignment == TAlignment::taRightJustify) {
            L.Tx = L.W - PenPixel - L.Tws - L.Sp - L.Tw;
            L.Ix = L.Tx - L.Iw - L.Sp;
        } else {
            L.Tx = W2 + L.Iw / 2 - L.Tw / 2;
            L.Ix = L.Tx - L.Iw - L.Sp;
        }
        break;
    case CPosition::cpRight:
        if (Alignment == TAlignment::taLeftJustify) {
            L.Tx = PenPixel + L.Tws + L.Sp;
            L.Ix = L.Tx + L.Tw + L.Sp;
        } else if (Alignment == TAlignment::taRightJustify) {
            L.Tx = L.W - PenPixel - L.Tws - 2 * L.Sp - L.Tw - L.Iw;
            L.Ix = L.W - PenPixel - L.Tws - L.Sp - L.Iw;
        } else {
            L.Tx = W2 - L.Tw / 2 - L.Iw / 2;
            L.Ix = L.Tx + L.Tw + L.Sp;
        }
        break;
    case CPosition::cpTop:
    case CPosition::cpBottom:
        if (Alignment == TAlignment::taLeftJustify) {
            L.Tx = PenPixel + L.Tws + L.Sp;
            L.Ix = PenPixel + L.Tws + L.Sp;
        } else if (Alignment == TAlignment::taRightJustify) {
            L.Tx = L.W - PenPixel - L.Tws - L.Sp - L.Tw;
            L.Ix = L.W - PenPixel - L.Tws - L.Sp - L.Iw;
        } else {
            L.Tx = W2 - L.Tw / 2;
            L.Ix = W2 - L.Iw / 2;
        }
        break;
    }

    if (Alignment == TAlignment::taLeftJustify)
        L.Sx = L.Tx;
    else if (Alignment == TAlignment::taRightJustify)
        L.Sx = L.Tx + L.Tw - L.Sw;
    else
        L.Sx = W2 - L.Sw / 2;
}

} // namespace

void CButton::Paint()
{
    if (!CanPaint())
        return;
    Canvas().Draw(0, 0, PaintToImage());
    if (ShowsFocusIndicator(this))
        PaintFocusIndicator(Canvas().Painter(), rect(), WidgetColor(parentWidget()));
}

QImage CButton::PaintToImage() const
{
    if (!CanPaint())
        return QImage();
    // Steps 2 and 3: presets, accent and the frame colour.
    const TButtonLook Look = this->Look();

    const bool Disabled = !isEnabled();
    TLayout L{};
    L.W = width();
    L.H = height();
    L.PW = Look.PenWidth;
    L.Tws = FTextWallSpacing;

    // Frame.
    QImage Surface = NewSurface(QSize(L.W, L.H), devicePixelRatioF());
    TCanvas Canvas(&Surface);
    TColor FrameColor = Look.PenColor;
    if (Look.AlternativeColors && FState == CButtonState::mbsDown)
        FrameColor = Look.AltPressColor;
    else if (Look.AlternativeColors && FState == CButtonState::mbsEnter)
        FrameColor = Look.AltHoverColor;
    Surface.fill(ToQColor(FrameColor));

    // Body.
    Canvas.Font = Look.Font;
    Canvas.Brush.Color = StateBackgroundColor(Look, false, false);
    Canvas.Font.Color = StateTextColor(Look);
    if (Look.FlatButton) {
        Canvas.Font.Color = Canvas.Brush.Color;
        Canvas.Brush.Color = StateBackgroundColor(Look, true, false);
    }
    const TRect Body = Rect(L.PW, L.PW, L.W - L.PW, L.H - L.PW);
    if (Disabled) {
        if (Look.FlatButton)
            Canvas.Font.Color = Look.Text.BLine;
        else
            Canvas.Brush.Color = DisabledGray(Canvas.Brush.Color);
    }
    if (FGradientOptions->Enabled)
        GradientHorizontal(Canvas, Body, Canvas.Brush.Color, StateBackgroundColor(Look, false, true));
    else
        Canvas.FillRect(Body);

    // Font auto size.
    if (FFontAutoSize->Enabled && !FText.isEmpty()) {
        const int32_t TextWidth = std::max(1, Canvas.TextWidth(FText));
        int32_t Size = static_cast<int32_t>(Trunc((L.W - 1) / static_cast<double>(TextWidth) * 7));
        if (FFontAutoSize->Max != -1 && Size > FFontAutoSize->Max)
            Size = FFontAutoSize->Max;
        if (FFontAutoSize->Min != -1 && Size < FFontAutoSize->Min)
            Size = FFontAutoSize->Min;
        Canvas.Font.SetSize(Size);
    }

    // Caption and its measures.
    QString Caption = Look.ShowCaption ? FText : QString();
    L.Sp = Look.ShowCaption ? GlyphSpacing : 0;
    L.Tw = Canvas.TextWidth(Caption);
    L.Th = Canvas.TextHeight(Caption);
    L.Ih = L.Th;
    TFont SubTextFont = Look.SubTextFont;
    if (Look.SubTextEnabled) {
        SubTextFont.Color = Canvas.Font.Color;
        L.Sh = Canvas.TextHeight(FSubText);
        L.Sw = Canvas.TextWidth(FSubText);
    }
    Canvas.Brush.Style = TBrushStyle::bsClear;
    if (Disabled)
        Canvas.Font.Color = DisabledGray(Canvas.Font.Color);
    const QString Glyph = Look.ButtonIcon == CButtonIcon::cicSegoeFluent ? FBSegoeIcon : IconGlyphs[static_cast<int>(Look.ButtonIcon)];
    if (L.Ih == 0)
        L.Ih = static_cast<int32_t>(Round(L.H / 1.2));

    // Picture or glyph; anything that goes wrong here marks the caption and painting goes on.
    const TGraphic *Picture = FBPicture.Graphic();
    try {
        if (Picture) {
            const double Pw = Picture->Width(), Ph = Picture->Height();
            if (Ph == 0 || L.Ih == 0)
                throw std::runtime_error("the picture has no height");
            L.Iw = static_cast<int32_t>(Round(Pw / (Ph / L.Ih)));
            if (L.W - 2 * L.PW < L.Iw) {
                L.Iw = static_cast<int32_t>(Round(L.W / 1.2));
                L.Ih = static_cast<int32_t>(Round(Ph / (Pw / L.Iw)));
            }
        }
        if (L.Iw == 0)
            L.Iw = L.Ih;
        if ((FBImageLayout == CPosition::cpTop || FBImageLayout == CPosition::cpBottom) && !Picture && !Caption.isEmpty()) {
            L.Iw += L.Iw / 2;
            L.Ih += L.Ih / 2;
        }
        if (Look.ButtonIcon == CButtonIcon::cicNone && !Picture) {
            L.Iw = 0;
            L.Ih = 0;
            L.Sp = 0;
        }
        PlaceByLayout(L, FBImageLayout, FAllignment);
        if (Caption.isEmpty()) {
            L.Ix = L.W / 2 - L.Iw / 2;
            L.Iy = L.H / 2 - L.Ih / 2;
        }
        if (Picture) {
            DrawHighQuality(Canvas, Rect(L.Ix, L.Iy, L.Ix + L.Iw, L.Iy + L.Ih), *Picture,
                            Disabled ? DisabledPictureOpacity : 255, false);
        } else if (!Glyph.isEmpty()) {
            const TFont Kept = Canvas.Font;
            Canvas.Font = TFont();
            if (Look.ButtonIcon == CButtonIcon::cicSegoeFluent)
                Canvas.Font.Name = !FBSegoeMetro && IsFontInstalled(QStringLiteral("Segoe Fluent Icons"))
                                       ? QStringLiteral("Segoe Fluent Icons")
                                       : QStringLiteral("Segoe MDL2 Assets");
            Canvas.Font.Color = Kept.Color;
            GetMaxFontSize(Canvas, Glyph, L.Iw, L.Ih);
            const QSize Extent = Canvas.TextExtent(Glyph);
            const int32_t Gx = Caption.isEmpty() ? L.W / 2 - Extent.width() / 2 : L.Ix + (L.Iw - Extent.width()) / 2;
            const int32_t Gy = (L.Ih - Extent.height()) / 2 + L.Iy;
            Canvas.TextOut(Gx, Gy, Glyph);
            Canvas.Font = Kept;
        }
    } catch (const std::exception &) {
        Caption = NoPictureMark + Caption;
    }

    // Caption and subtext.
    Canvas.TextOut(L.Tx, L.Ty, Caption);
    if (Look.SubTextEnabled) {
        const TFont Kept = Canvas.Font;
        Canvas.Font = SubTextFont;
        Canvas.TextOut(L.Sx, L.Sy, FSubText);
        Canvas.Font = Kept;
    }

    // Underline.
    if (Look.UnderLine) {
        const int32_t T = Look.UnderLineThicknes;
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = Look.Body.BLine;
        if (Look.UnderLineRound) {
            Canvas.Pen.Color = Disabled ? DisabledGray(Look.Body.BLine) : Look.Body.BLine;
            Canvas.Pen.Width = T;
            Canvas.Pen.Style = TPenStyle::psSolid;
            Canvas.Brush.Style = TBrushStyle::bsClear;
            Canvas.RoundRect(-T / 2, -T, L.W + T / 2, L.H - L.PW, Look.RoundAmount, 3 * Look.RoundAmount);
        } else {
            const int32_t Thickness = static_cast<int32_t>(Trunc(L.H / 50.0 * T));
            Canvas.FillRect(Rect(L.PW, L.H - Thickness, L.W - L.PW, L.H - L.PW));
        }
    }

    // Corners: outlines of growing roundness paint the outside of the rounded body.
    if (Look.RoundTransparent) {
        Canvas.Brush.Style = TBrushStyle::bsClear;
        Canvas.Pen.Color = FrameColor; // the frame's colour, the alternative one of the state included
        Canvas.Pen.Width = 1;
        Canvas.Pen.Style = TPenStyle::psSolid;
        for (int32_t I = 0; I <= Look.RoundAmount; ++I)
            Canvas.RoundRect(0, 0, L.W, L.H, I, I);
    }
    Canvas.Release();

    // Composition: the surface, shrunk by the press animation, over the button's colour.
    QImage Composition = NewSurface(QSize(L.W, L.H), devicePixelRatioF());
    Composition.fill(ToQColor(Look.BackColor));
    {
        TCanvas Target(&Composition);
        const TRect Into = Rect(FShX / 2, FShY / 2, L.W - static_cast<int32_t>(Round(FShX / 2.0)),
                                L.H - static_cast<int32_t>(Round(FShY / 2.0)));
        if (FShX == 0 && FShY == 0)
            Target.Draw(0, 0, Surface);
        else
            DrawBitmapHighQuality(Target, Into, Surface, 255, false);
    }
    return Composition;
}
