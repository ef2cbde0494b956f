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

// A place on the button, in its pixels.
struct TBox
{
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Where a paint puts things: the caption, the subtext under it and the glyph or picture beside,
// above or below it, kept from the frame by the wall spacing and from each other by the gap.
struct TButtonGeometry
{
    int32_t Width = 0, Height = 0;
    int32_t Frame = 0; // the frame's width
    int32_t Wall = 0;  // from the frame to what is drawn at a side
    int32_t Gap = 0;   // between the glyph and the caption
    TBox Caption, SubText, Glyph;
};

// The caption, subtext and glyph positions for the layout and the alignment.
void PlaceByLayout(TButtonGeometry &G, CPosition Layout, TAlignment Alignment)
{
    TBox &Caption = G.Caption, &SubText = G.SubText, &Glyph = G.Glyph;
    const int32_t MiddleY = G.Height / 2, MiddleX = G.Width / 2;
    const int32_t FromLeft = PenPixel + G.Wall;           // the first column past the left wall
    const int32_t FromRight = G.Width - PenPixel - G.Wall; // the column after the last before the right wall
    switch (Layout) {
    case CPosition::cpLeft:
    case CPosition::cpRight:
        Caption.Top = MiddleY - Caption.Height / 2 - SubText.Height / 2;
        Glyph.Top = Caption.Top;
        break;
    case CPosition::cpTop:
        Caption.Top = MiddleY - Caption.Height / 2 + Glyph.Height / 2 - SubText.Height / 2;
        Glyph.Top = Caption.Top - G.Gap - Glyph.Height;
        break;
    case CPosition::cpBottom:
        Caption.Top = MiddleY - Caption.Height / 2 - Glyph.Height / 2 - SubText.Height / 2;
        Glyph.Top = Caption.Top + Caption.Height + G.Gap + SubText.Height;
        break;
    }
    SubText.Top = Caption.Top + SubText.Height;

    switch (Layout) {
    case CPosition::cpLeft:
        if (Alignment == TAlignment::taLeftJustify) {
            Caption.Left = FromLeft + 2 * G.Gap + Glyph.Width;
            Glyph.Left = FromLeft + G.Gap;
        } else if (Alignment == TAlignment::taRightJustify) {
            Caption.Left = FromRight - G.Gap - Caption.Width;
            Glyph.Left = Caption.Left - Glyph.Width - G.Gap;
        } else {
            Caption.Left = MiddleX + Glyph.Width / 2 - Caption.Width / 2;
            Glyph.Left = Caption.Left - Glyph.Width - G.Gap;
        }
        break;
    case CPosition::cpRight:
        if (Alignment == TAlignment::taLeftJustify) {
            Caption.Left = FromLeft + G.Gap;
            Glyph.Left = Caption.Left + Caption.Width + G.Gap;
        } else if (Alignment == TAlignment::taRightJustify) {
            Caption.Left = FromRight - 2 * G.Gap - Caption.Width - Glyph.Width;
            Glyph.Left = FromRight - G.Gap - Glyph.Width;
        } else {
            Caption.Left = MiddleX - Caption.Width / 2 - Glyph.Width / 2;
            Glyph.Left = Caption.Left + Caption.Width + G.Gap;
        }
        break;
    case CPosition::cpTop:
    case CPosition::cpBottom:
        if (Alignment == TAlignment::taLeftJustify) {
            Caption.Left = FromLeft + G.Gap;
            Glyph.Left = FromLeft + G.Gap;
        } else if (Alignment == TAlignment::taRightJustify) {
            Caption.Left = FromRight - G.Gap - Caption.Width;
            Glyph.Left = FromRight - G.Gap - Glyph.Width;
        } else {
            Caption.Left = MiddleX - Caption.Width / 2;
            Glyph.Left = MiddleX - Glyph.Width / 2;
        }
        break;
    }

    if (Alignment == TAlignment::taLeftJustify)
        SubText.Left = Caption.Left;
    else if (Alignment == TAlignment::taRightJustify)
        SubText.Left = Caption.Left + Caption.Width - SubText.Width;
    else
        SubText.Left = MiddleX - SubText.Width / 2;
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

// One outline per roundness up to the radius, over nothing: the same pixels for every paint until
// the size, the colour or the radius changes, drawn once instead of at every paint.
const QImage &CButton::CornerRings(QSize Size, qreal Ratio, TColor Color, int32_t Radius) const
{
    TCornerRings &Rings = FCornerRings;
    if (Rings.Image.size() == (QSizeF(Size) * Ratio).toSize() && Rings.Image.devicePixelRatio() == Ratio &&
        Rings.Color == Color && Rings.Radius == Radius)
        return Rings.Image;
    Rings.Image = NewSurface(Size, Ratio);
    TCanvas Canvas(&Rings.Image);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Pen.Color = Color;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    for (int32_t I = 0; I <= Radius; ++I)
        Canvas.RoundRect(0, 0, Size.width(), Size.height(), I, I);
    Rings.Color = Color;
    Rings.Radius = Radius;
    return Rings.Image;
}

QImage CButton::PaintToImage() const
{
    if (!CanPaint())
        return QImage();
    // Steps 2 and 3: presets, accent and the frame colour.
    const TButtonLook Look = this->Look();

    const bool Disabled = !isEnabled();
    TButtonGeometry G;
    G.Width = width();
    G.Height = height();
    G.Frame = Look.PenWidth;
    G.Wall = FTextWallSpacing;
    TBox &CaptionBox = G.Caption, &SubTextBox = G.SubText, &GlyphBox = G.Glyph;

    // Frame.
    QImage Surface = NewSurface(QSize(G.Width, G.Height), devicePixelRatioF());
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
    const TRect Body = Rect(G.Frame, G.Frame, G.Width - G.Frame, G.Height - G.Frame);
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
        int32_t Size = static_cast<int32_t>(Trunc((G.Width - 1) / static_cast<double>(TextWidth) * 7));
        if (FFontAutoSize->Max != -1 && Size > FFontAutoSize->Max)
            Size = FFontAutoSize->Max;
        if (FFontAutoSize->Min != -1 && Size < FFontAutoSize->Min)
            Size = FFontAutoSize->Min;
        Canvas.Font.SetSize(Size);
    }

    // Caption and its measures.
    QString Caption = Look.ShowCaption ? FText : QString();
    G.Gap = Look.ShowCaption ? GlyphSpacing : 0;
    CaptionBox.Width = Canvas.TextWidth(Caption);
    CaptionBox.Height = Canvas.TextHeight(Caption);
    GlyphBox.Height = CaptionBox.Height;
    TFont SubTextFont = Look.SubTextFont;
    if (Look.SubTextEnabled) {
        SubTextFont.Color = Canvas.Font.Color;
        SubTextBox.Height = Canvas.TextHeight(FSubText);
        SubTextBox.Width = Canvas.TextWidth(FSubText);
    }
    Canvas.Brush.Style = TBrushStyle::bsClear;
    if (Disabled)
        Canvas.Font.Color = DisabledGray(Canvas.Font.Color);
    const QString Glyph = Look.ButtonIcon == CButtonIcon::cicSegoeFluent ? FBSegoeIcon : IconGlyphs[static_cast<int>(Look.ButtonIcon)];
    if (GlyphBox.Height == 0)
        GlyphBox.Height = static_cast<int32_t>(Round(G.Height / 1.2));

    // Picture or glyph; anything that goes wrong here marks the caption and painting goes on.
    const TGraphic *Picture = FBPicture.Graphic();
    try {
        if (Picture) {
            const double Pw = Picture->Width(), Ph = Picture->Height();
            if (Ph == 0 || GlyphBox.Height == 0)
                throw std::runtime_error("the picture has no height");
            GlyphBox.Width = static_cast<int32_t>(Round(Pw / (Ph / GlyphBox.Height)));
            if (G.Width - 2 * G.Frame < GlyphBox.Width) {
                GlyphBox.Width = static_cast<int32_t>(Round(G.Width / 1.2));
                GlyphBox.Height = static_cast<int32_t>(Round(Ph / (Pw / GlyphBox.Width)));
            }
        }
        if (GlyphBox.Width == 0)
            GlyphBox.Width = GlyphBox.Height;
        if ((FBImageLayout == CPosition::cpTop || FBImageLayout == CPosition::cpBottom) && !Picture && !Caption.isEmpty()) {
            GlyphBox.Width += GlyphBox.Width / 2;
            GlyphBox.Height += GlyphBox.Height / 2;
        }
        if (Look.ButtonIcon == CButtonIcon::cicNone && !Picture) {
            GlyphBox.Width = 0;
            GlyphBox.Height = 0;
            G.Gap = 0;
        }
        PlaceByLayout(G, FBImageLayout, FAllignment);
        if (Caption.isEmpty()) {
            GlyphBox.Left = G.Width / 2 - GlyphBox.Width / 2;
            GlyphBox.Top = G.Height / 2 - GlyphBox.Height / 2;
        }
        if (Picture) {
            DrawHighQuality(Canvas, Rect(GlyphBox.Left, GlyphBox.Top, GlyphBox.Left + GlyphBox.Width, GlyphBox.Top + GlyphBox.Height), *Picture,
                            Disabled ? DisabledPictureOpacity : 255, false);
        } else if (!Glyph.isEmpty()) {
            const TFont Kept = Canvas.Font;
            Canvas.Font = TFont();
            if (Look.ButtonIcon == CButtonIcon::cicSegoeFluent)
                Canvas.Font.Name = !FBSegoeMetro && IsFontInstalled(QStringLiteral("Segoe Fluent Icons"))
                                       ? QStringLiteral("Segoe Fluent Icons")
                                       : QStringLiteral("Segoe MDL2 Assets");
            Canvas.Font.Color = Kept.Color;
            GetMaxFontSize(Canvas, Glyph, GlyphBox.Width, GlyphBox.Height);
            const QSize Extent = Canvas.TextExtent(Glyph);
            const int32_t GlyphLeft = Caption.isEmpty() ? G.Width / 2 - Extent.width() / 2
                                                        : GlyphBox.Left + (GlyphBox.Width - Extent.width()) / 2;
            const int32_t GlyphTop = (GlyphBox.Height - Extent.height()) / 2 + GlyphBox.Top;
            Canvas.TextOut(GlyphLeft, GlyphTop, Glyph);
            Canvas.Font = Kept;
        }
    } catch (const std::exception &) {
        Caption = NoPictureMark + Caption;
    }

    // Caption and subtext.
    Canvas.TextOut(CaptionBox.Left, CaptionBox.Top, Caption);
    if (Look.SubTextEnabled) {
        const TFont Kept = Canvas.Font;
        Canvas.Font = SubTextFont;
        Canvas.TextOut(SubTextBox.Left, SubTextBox.Top, FSubText);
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
            Canvas.RoundRect(-T / 2, -T, G.Width + T / 2, G.Height - G.Frame, Look.RoundAmount, 3 * Look.RoundAmount);
        } else {
            const int32_t Thickness = static_cast<int32_t>(Trunc(G.Height / 50.0 * T));
            Canvas.FillRect(Rect(G.Frame, G.Height - Thickness, G.Width - G.Frame, G.Height - G.Frame));
        }
    }

    // Corners: outlines of growing roundness paint the outside of the rounded body.
    // In the frame's colour, the alternative one of the state included.
    if (Look.RoundTransparent)
        Canvas.Draw(0, 0, CornerRings(QSize(G.Width, G.Height), Surface.devicePixelRatio(), FrameColor, Look.RoundAmount));
    Canvas.Release();

    // Composition: the surface, shrunk by the press animation, over the button's colour.
    QImage Composition = NewSurface(QSize(G.Width, G.Height), devicePixelRatioF());
    Composition.fill(ToQColor(Look.BackColor));
    {
        TCanvas Target(&Composition);
        const TRect Into = Rect(FShX / 2, FShY / 2, G.Width - static_cast<int32_t>(Round(FShX / 2.0)),
                                G.Height - static_cast<int32_t>(Round(FShY / 2.0)));
        if (FShX == 0 && FShY == 0)
            Target.Draw(0, 0, Surface);
        else
            DrawBitmapHighQuality(Target, Into, Surface, 255, false);
    }
    return Composition;
}
