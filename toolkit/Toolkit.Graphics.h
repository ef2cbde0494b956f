#pragma once
// Drawing as the program's paint code expects it: fonts, pens, brushes and a canvas that follows
// GDI's rules (rectangles exclude their right and bottom edge, a pen of width 0 draws one pixel,
// a clear brush fills nothing, DrawText takes the DT_ flags).

#include "Platform.Colors.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A rectangle as GDI has it: Right and Bottom lie just outside.
struct TRect
{
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    static TRect FromQRect(const QRect &R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }
    friend constexpr bool operator==(const TRect &, const TRect &) = default;
};
constexpr TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }

struct TPoint
{
    int32_t X = 0, Y = 0;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

constexpr int32_t ScreenPixelsPerInch = 96;

// A font by name, size in points or height in pixels (negative: character height; positive:
// cell height), style and colour. Faces that are not installed draw in a close installed face.
class TFont
{
public:
    QString Name = QStringLiteral("Segoe UI");
    TColor Color = clWindowText;
    TFontStyles Style = 0;

    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t Value) { FHeight = Value; }
    int32_t Size() const;
    void SetSize(int32_t Points);

    void Assign(const TFont &Source) { *this = Source; }
    QFont ToQFont() const;
    // The text as this font draws it here: an icon face that is not installed draws its
    // code points through a substitute icon face, whose code points differ.
    QString DisplayText(const QString &Text) const;

    friend bool operator==(const TFont &, const TFont &) = default;

private:
    int32_t FHeight = -12; // 9 points at 96 pixels per inch
};

// The installed face that draws a face name (the name itself when it is installed), with the
// weight and stretch that make it look like the named face.
QString SubstituteFontFace(const QString &Name, int &Weight, int &Stretch);
// True when a face of that name is really installed (substitutes do not count).
bool IsFontInstalled(const QString &Name);

enum class TPenStyle { psSolid, psDash, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen
{
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush
{
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// DrawText flags.
enum : uint32_t {
    DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000, DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_HIDEPREFIX = 0x100000,
};

QColor ToQColor(TColor Color, int Alpha = 255);
TColor FromQColor(const QColor &Color);

// A drawing surface: an image or a widget being painted.
// A surface a control draws on before it goes to the screen: Size in the control's pixels, held
// at the resolution of the screen (DevicePixelRatio device pixels to one), so text, lines and
// glyphs stay sharp on a high-density screen. Transparent.
QImage NewSurface(const QSize &Size, qreal DevicePixelRatio);

class TCanvas
{
public:
    TCanvas() = default;
    explicit TCanvas(QPaintDevice *Device) : FDevice(Device) {}
    explicit TCanvas(QPainter *Painter) : FPainter(Painter) {}
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    void FillRect(const TRect &R);
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Rectangle(const TRect &R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void Polygon(const QList<QPoint> &Points);
    void Polyline(const QList<QPoint> &Points);
    void MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }
    void LineTo(int32_t X, int32_t Y);
    void Pixel(int32_t X, int32_t Y, TColor Color);

    void TextOut(int32_t X, int32_t Y, const QString &Text);
    int32_t TextWidth(const QString &Text);
    int32_t TextHeight(const QString &Text);
    QSize TextExtent(const QString &Text);
    // Draws or (with DT_CALCRECT) measures text the way the system's DrawText does; returns the
    // height of the text. With DT_CALCRECT the rectangle is changed to the size needed.
    int32_t DrawText(const QString &Text, TRect &R, uint32_t Flags);

    // Copies a rectangle of another canvas, scaling when the sizes differ.
    void CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SourceRect);
    void Draw(int32_t X, int32_t Y, const QImage &Image, uint8_t Opacity = 255);
    void StretchDraw(const TRect &R, const QImage &Image, uint8_t Opacity = 255, bool Smooth = true);

    // The painter, begun on the device at first use.
    QPainter &Painter();
    QPaintDevice *Device() const { return FDevice; }
    // Ends painting on the device (so it can be read or copied); the next draw begins again.
    void Release();

private:
    void ApplyPen(QPainter &P) const;
    void ApplyBrush(QPainter &P) const;
    QRectF OutlineRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;

    QPaintDevice *FDevice = nullptr;
    QPainter *FPainter = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    TPoint FPenPos;
};
