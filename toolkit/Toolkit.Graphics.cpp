#include "Toolkit.Graphics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>

#include <cmath>

namespace {

int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator)
{
    const double Exact = static_cast<double>(Number) * Numerator / Denominator;
    return static_cast<int32_t>(Exact < 0 ? std::ceil(Exact - 0.5) : std::floor(Exact + 0.5));
}

// Faces the program names that are rarely installed here, and what draws them.
struct TFaceSubstitute
{
    const char *Face;
    const char *Substitute;
    int Weight;
    int Stretch = QFont::AnyStretch; // narrower than the substitute's own width, for narrow faces
};

const TFaceSubstitute FaceSubstitutes[] = {
    {"Segoe UI", "Open Sans", QFont::Normal},
    {"Segoe UI Semibold", "Open Sans", QFont::DemiBold},
    {"Segoe UI Light", "Open Sans", QFont::Light},
    {"Segoe UI Bold", "Open Sans", QFont::Bold},
    {"Tahoma", "DejaVu Sans", QFont::Normal},
    {"Impact", "DejaVu Sans Condensed", QFont::Bold, QFont::ExtraCondensed}, // as narrow as Impact: "STOP" fits its sign
    {"Segoe Fluent Icons", "Material Icons", QFont::Normal},
    {"Segoe MDL2 Assets", "Material Icons", QFont::Normal},
};

// The icon faces' code points the program uses, and the glyph that draws each in the
// substitute icon face.
struct TIconGlyph
{
    char16_t Segoe;
    char16_t Substitute;
};

const TIconGlyph IconGlyphs[] = {
    {0xE734, 0xE838}, // favourite star
    {0xE838, 0xE2C8}, // open folder
    {0xEE40, 0xE873}, // document
    {0xE62F, 0xE14D}, // copy
    {0xE711, 0xE5CD}, // close
    {0xE768, 0xE037}, // play
    {0xE74D, 0xE872}, // delete
    {0xE72C, 0xE5D5}, // refresh
    {0xE72B, 0xE5C4}, // back
    {0xE8A7, 0xE89E}, // open in a new window
    {0xE946, 0xE88E}, // information
    {0xE721, 0xE8B6}, // search
    {0xE713, 0xE8B8}, // settings
    {0xE78C, 0xE161}, // save
    {0xE8C8, 0xE14D}, // copy (older code point)
};

bool IsIconFace(const QString &Name)
{
    return Name.compare(QLatin1String("Segoe Fluent Icons"), Qt::CaseInsensitive) == 0
           || Name.compare(QLatin1String("Segoe MDL2 Assets"), Qt::CaseInsensitive) == 0;
}

// Text with its accelerator marks taken out: "&&" stands for "&", "&x" underlines x.
QString StripPrefix(const QString &Text, qsizetype &Underlined)
{
    QString Plain;
    Underlined = -1;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] != QLatin1Char('&')) {
            Plain += Text[I];
            continue;
        }
        if (++I >= Text.size())
            break;
        if (Text[I] != QLatin1Char('&'))
            Underlined = Plain.size();
        Plain += Text[I];
    }
    return Plain;
}

// How many characters from the start of Text fit in Width: at least one, and never half of a
// character written with two code units. The count is found by doubling it while the text
// fits, then halving the step between what fits and what does not, so a call measures a few
// times what fits on a line, however long the text is.
qsizetype FittingLength(QStringView Text, const QFontMetricsF &Metrics, qreal Width)
{
    auto Fits = [&](qsizetype Length) { return Metrics.horizontalAdvance(Text.first(Length).toString()) <= Width; };
    qsizetype Fitting = 1, Failing = 2;
    while (Failing < Text.size() && Fits(Failing)) {
        Fitting = Failing;
        Failing *= 2;
    }
    if (Failing >= Text.size()) {
        if (Fits(Text.size()))
            return Text.size();
        Failing = Text.size();
    }
    while (Failing - Fitting > 1) {
        const qsizetype Middle = Fitting + (Failing - Fitting) / 2;
        (Fits(Middle) ? Fitting : Failing) = Middle;
    }
    if (Fitting < Text.size() && Text[Fitting].isLowSurrogate() && Fitting > 1)
        --Fitting;
    else if (Fitting == 1 && Text.size() > 1 && Text[1].isLowSurrogate())
        Fitting = 2;
    return Fitting;
}

// Breaks one paragraph into lines no wider than Width, at blanks. A word wider than a whole line
// is broken where the line is full, as an edit control does, so that none of it is cut off; each
// piece is measured once, so a word of any length takes time in proportion to it.
QStringList WrapParagraph(const QString &Paragraph, const QFontMetricsF &Metrics, qreal Width)
{
    QStringList Lines;
    QString Line;
    for (const QStringView Word : QStringView(Paragraph).split(QLatin1Char(' '))) {
        QString Candidate = Line;
        if (!Line.isEmpty())
            Candidate += QLatin1Char(' ');
        Candidate += Word;
        if (Metrics.horizontalAdvance(Candidate) <= Width) {
            Line = Candidate;
            continue;
        }
        if (!Line.isEmpty())
            Lines.append(Line);
        // A word wider than the line (a package name: "Microsoft.DesktopAppInstaller") breaks
        // after the last dot, hyphen or underscore that fits, where its reader sees a seam;
        // only a word without one breaks where the line ends.
        QStringView Rest = Word;
        for (;;) {
            qsizetype Fitting = FittingLength(Rest, Metrics, Width);
            if (Fitting >= Rest.size())
                break;
            for (qsizetype Seam = Fitting - 1; Seam > 0; --Seam)
                if (const QChar C = Rest[Seam - 1]; C == QLatin1Char('.') || C == QLatin1Char('-') || C == QLatin1Char('_')) {
                    Fitting = Seam;
                    break;
                }
            Lines.append(Rest.first(Fitting).toString());
            Rest = Rest.sliced(Fitting);
        }
        Line = Rest.toString();
    }
    Lines.append(Line);
    return Lines;
}

} // namespace

QColor ToQColor(TColor Color, int Alpha)
{
    const TColor C = ColorToRGB(Color);
    return QColor(GetRValue(C), GetGValue(C), GetBValue(C), Alpha);
}

TColor FromQColor(const QColor &Color) { return RGB(Color.red(), Color.green(), Color.blue()); }

bool IsFontInstalled(const QString &Name)
{
    static QHash<QString, bool> Known; // the font list is long; ask it once per face
    const QString Key = Name.toLower();
    const auto Found = Known.constFind(Key);
    if (Found != Known.constEnd())
        return *Found;
    const bool Installed = QFontDatabase::families().contains(Name, Qt::CaseInsensitive);
    Known.insert(Key, Installed);
    return Installed;
}

QString TFont::DisplayText(const QString &Text) const
{
    if (!IsIconFace(Name) || IsFontInstalled(Name))
        return Text;
    QString Mapped = Text;
    for (QChar &C : Mapped)
        for (const TIconGlyph &Glyph : IconGlyphs)
            if (C.unicode() == Glyph.Segoe) {
                C = QChar(Glyph.Substitute);
                break;
            }
    return Mapped;
}

QString SubstituteFontFace(const QString &Name, int &Weight, int &Stretch)
{
    for (const TFaceSubstitute &Entry : FaceSubstitutes)
        if (Name.compare(QLatin1String(Entry.Face), Qt::CaseInsensitive) == 0) {
            if (IsFontInstalled(Name))
                return Name;
            if (Entry.Weight != QFont::Normal)
                Weight = Entry.Weight;
            Stretch = Entry.Stretch;
            return QLatin1String(Entry.Substitute);
        }
    return Name;
}

int32_t TFont::Size() const { return -MulDiv(FHeight, 72, ScreenPixelsPerInch); }

void TFont::SetSize(int32_t Points) { FHeight = -MulDiv(Points, ScreenPixelsPerInch, 72); }

QFont TFont::ToQFont() const
{
    int Weight = (Style & fsBold) ? QFont::Bold : QFont::Normal;
    int Stretch = QFont::AnyStretch;
    QFont Font(SubstituteFontFace(Name, Weight, Stretch));
    Font.setWeight(static_cast<QFont::Weight>(Weight));
    Font.setStretch(Stretch);
    Font.setItalic(Style & fsItalic);
    Font.setUnderline(Style & fsUnderline);
    Font.setStrikeOut(Style & fsStrikeOut);
    Font.setStyleStrategy(QFont::PreferAntialias);
    if (FHeight < 0)
        Font.setPixelSize(std::max(1, -FHeight));
    else if (FHeight > 0) {
        // A positive height is the whole cell: scale the character height to fit it.
        Font.setPixelSize(100);
        const qreal Cell = QFontMetricsF(Font).height();
        Font.setPixelSize(std::max(1, static_cast<int>(std::lround(FHeight * 100.0 / Cell))));
    }
    return Font;
}

TCanvas::~TCanvas() { Release(); }

QPainter &TCanvas::Painter()
{
    if (FPainter)
        return *FPainter;
    FOwnPainter = std::make_unique<QPainter>(FDevice);
    FPainter = FOwnPainter.get();
    return *FPainter;
}

void TCanvas::Release()
{
    if (FOwnPainter) {
        FOwnPainter->end();
        FOwnPainter.reset();
        FPainter = nullptr;
    }
}

void TCanvas::ApplyPen(QPainter &P) const
{
    if (Pen.Style == TPenStyle::psClear) {
        P.setPen(Qt::NoPen);
        return;
    }
    QPen QtPen(ToQColor(Pen.Color));
    QtPen.setWidth(std::max(1, Pen.Width)); // width 0 draws one pixel, as 1 does
    QtPen.setJoinStyle(Qt::MiterJoin);
    QtPen.setCapStyle(Qt::FlatCap);
    QtPen.setStyle(Pen.Style == TPenStyle::psDash ? Qt::DashLine : Pen.Style == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
    P.setPen(QtPen);
}

void TCanvas::ApplyBrush(QPainter &P) const
{
    P.setBrush(Brush.Style == TBrushStyle::bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Brush.Color)));
}

void TCanvas::FillRect(const TRect &R)
{
    if (Brush.Style == TBrushStyle::bsClear || R.Width() <= 0 || R.Height() <= 0)
        return;
    Painter().fillRect(R.ToQRect(), ToQColor(Brush.Color));
}

// GDI centres the pen on the figure's edge, whose right and bottom lie one pixel inside; an
// odd pen covers as many pixels on each side of the edge pixel, an even one one more outside.
QRectF TCanvas::OutlineRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const
{
    const qreal Offset = std::max(1, Pen.Width) % 2 ? 0.5 : 0.0;
    return QRectF(X1 + Offset, Y1 + Offset, X2 - X1 - 1, Y2 - Y1 - 1);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    QPainter &P = Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    if (Brush.Style != TBrushStyle::bsClear)
        P.fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), ToQColor(Brush.Color));
    ApplyPen(P);
    P.setBrush(Qt::NoBrush);
    P.drawRect(OutlineRect(X1, Y1, X2, Y2));
    P.restore();
}

// GDI draws figures without anti-aliasing; so does the canvas, which keeps outlines crisp and fast.
void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3)
{
    QPainter &P = Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    ApplyPen(P);
    ApplyBrush(P);
    if (X3 <= 1 || Y3 <= 1)
        P.drawRect(OutlineRect(X1, Y1, X2, Y2)); // a corner ellipse under two pixels rounds nothing
    else
        P.drawRoundedRect(OutlineRect(X1, Y1, X2, Y2), X3 / 2.0, Y3 / 2.0);
    P.restore();
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    QPainter &P = Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    ApplyPen(P);
    ApplyBrush(P);
    P.drawEllipse(OutlineRect(X1, Y1, X2, Y2));
    P.restore();
}

void TCanvas::Polygon(const QList<QPoint> &Points)
{
    QPainter &P = Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    ApplyPen(P);
    ApplyBrush(P);
    const qreal Offset = std::max(1, Pen.Width) % 2 ? 0.5 : 0.0;
    QPolygonF Shape;
    for (const QPoint &Point : Points)
        Shape << QPointF(Point.x() + Offset, Point.y() + Offset);
    P.drawPolygon(Shape, Qt::WindingFill);
    P.restore();
}

void TCanvas::Polyline(const QList<QPoint> &Points)
{
    QPainter &P = Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    ApplyPen(P);
    QPen Rounded = P.pen(); // GDI's geometric pens join and end round
    Rounded.setJoinStyle(Qt::RoundJoin);
    Rounded.setCapStyle(Qt::RoundCap);
    P.setPen(Rounded);
    const qreal Offset = std::max(1, Pen.Width) % 2 ? 0.5 : 0.0;
    QPolygonF Line;
    for (const QPoint &Point : Points)
        Line << QPointF(Point.x() + Offset, Point.y() + Offset);
    P.drawPolyline(Line);
    P.restore();
}

void TCanvas::LineTo(int32_t X, int32_t Y)
{
    // GDI leaves out the end point of a line.
    QPainter &P = Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, false);
    ApplyPen(P);
    const QPointF From(FPenPos.X + 0.5, FPenPos.Y + 0.5);
    const QPointF To(X + 0.5, Y + 0.5);
    const QPointF Direction = To - From;
    const qreal Length = std::hypot(Direction.x(), Direction.y());
    if (Length > 0)
        P.drawLine(From, To - Direction / Length * 0.5);
    P.restore();
    FPenPos = {X, Y};
}

void TCanvas::Pixel(int32_t X, int32_t Y, TColor Color) { Painter().fillRect(QRect(X, Y, 1, 1), ToQColor(Color)); }

void TCanvas::TextOut(int32_t X, int32_t Y, const QString &AText)
{
    const QString Text = Font.DisplayText(AText);
    QPainter &P = Painter();
    const QFont QtFont = Font.ToQFont();
    const QFontMetrics Metrics(QtFont);
    if (Brush.Style != TBrushStyle::bsClear)
        P.fillRect(QRect(X, Y, Metrics.horizontalAdvance(Text), Metrics.height()), ToQColor(Brush.Color));
    P.save();
    P.setFont(QtFont);
    P.setPen(ToQColor(Font.Color));
    P.drawText(QPoint(X, Y + Metrics.ascent()), Text);
    P.restore();
}

int32_t TCanvas::TextWidth(const QString &Text) { return TextExtent(Text).width(); }

int32_t TCanvas::TextHeight(const QString &Text) { return TextExtent(Text).height(); }

QSize TCanvas::TextExtent(const QString &Text)
{
    const QFontMetrics Metrics(Font.ToQFont());
    return QSize(Metrics.horizontalAdvance(Font.DisplayText(Text)), Metrics.height());
}

int32_t TCanvas::DrawText(const QString &Text, TRect &R, uint32_t Flags)
{
    const QFont QtFont = Font.ToQFont();
    const QFontMetricsF Metrics(QtFont);
    const qreal LineHeight = std::ceil(Metrics.height());

    qsizetype Underlined = -1;
    QString Plain = (Flags & DT_NOPREFIX) ? Font.DisplayText(Text) : StripPrefix(Font.DisplayText(Text), Underlined);
    if (Flags & DT_HIDEPREFIX)
        Underlined = -1;

    QStringList Lines;
    if (Flags & DT_SINGLELINE)
        Lines.append(QString(Plain).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    else
        // CR LF, LF and a lone CR each end a line, as the system's DrawText has it.
        for (const QString &Paragraph :
             QString(Plain).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
            Lines += (Flags & DT_WORDBREAK) ? WrapParagraph(Paragraph, Metrics, R.Width()) : QStringList{Paragraph};

    const int32_t TextHeight = static_cast<int32_t>(LineHeight * Lines.size());
    if (Flags & DT_CALCRECT) {
        qreal Widest = 0;
        for (const QString &Line : Lines)
            Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
        R.Right = R.Left + static_cast<int32_t>(std::ceil(Widest));
        R.Bottom = R.Top + TextHeight;
        return TextHeight;
    }

    // Lines beyond the rectangle are cut; the last one that shows ends in "…" when asked.
    const qsizetype Fitting = std::max<qsizetype>(1, static_cast<qsizetype>(R.Height() / LineHeight));
    const bool Ellipsis = Flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    if (Ellipsis && Lines.size() > Fitting) {
        const QString Rest = Lines.mid(Fitting - 1).join(QLatin1Char(' '));
        Lines = Lines.mid(0, Fitting);
        const QString Mark = QStringLiteral("\u2026");
        QString Last = Metrics.elidedText(Rest, Qt::ElideRight, R.Width());
        if (!Last.endsWith(Mark)) // the rest fits on the line: the cut still has to show
            Last = Metrics.elidedText(Lines.last(), Qt::ElideRight, R.Width() - Metrics.horizontalAdvance(Mark)) + Mark;
        Lines.last() = Last;
    }
    if (Ellipsis)
        for (QString &Line : Lines)
            if (Metrics.horizontalAdvance(Line) > R.Width())
                Line = Metrics.elidedText(Line, Qt::ElideRight, R.Width());

    qreal Y = R.Top;
    if ((Flags & DT_SINGLELINE) && (Flags & DT_VCENTER))
        Y = (R.Top + R.Bottom - LineHeight) / 2; // GDI centres only single lines
    else if ((Flags & DT_SINGLELINE) && (Flags & DT_BOTTOM))
        Y = R.Bottom - LineHeight;

    QPainter &P = Painter();
    P.save();
    if (!(Flags & DT_NOCLIP))
        P.setClipRect(R.ToQRect(), Qt::IntersectClip);
    P.setFont(QtFont);
    P.setLayoutDirection((Flags & DT_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight);
    qsizetype Consumed = 0;
    for (const QString &Line : Lines) {
        const qreal Width = Metrics.horizontalAdvance(Line);
        qreal X = R.Left;
        if (Flags & DT_CENTER)
            X = R.Left + (R.Width() - Width) / 2;
        else if (Flags & DT_RIGHT)
            X = R.Right - Width;
        X = std::floor(X);
        if (Brush.Style != TBrushStyle::bsClear)
            P.fillRect(QRectF(X, Y, Width, LineHeight), ToQColor(Brush.Color));
        P.setPen(ToQColor(Font.Color));
        P.drawText(QPointF(X, Y + Metrics.ascent()), Line);
        if (Underlined >= Consumed && Underlined < Consumed + Line.size()) {
            const qsizetype At = Underlined - Consumed;
            const qreal From = X + Metrics.horizontalAdvance(Line.left(At));
            const qreal Under = Y + Metrics.ascent() + Metrics.underlinePos();
            P.drawLine(QPointF(From, Under), QPointF(From + Metrics.horizontalAdvance(Line[At]), Under));
        }
        Consumed += Line.size() + 1;
        Y += LineHeight;
    }
    P.restore();
    return TextHeight;
}

void TCanvas::CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SourceRect)
{
    const QImage *Image = dynamic_cast<QImage *>(Source.Device());
    if (!Image || Dest.Width() == 0 || Dest.Height() == 0)
        return;
    Source.Release();
    QPainter &P = Painter();
    P.save();
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
    P.drawImage(QRectF(Dest.ToQRect()), *Image, QRectF(SourceRect.ToQRect()));
    P.restore();
}

void TCanvas::Draw(int32_t X, int32_t Y, const QImage &Image, uint8_t Opacity)
{
    QPainter &P = Painter();
    P.save();
    P.setOpacity(Opacity / 255.0);
    P.drawImage(QPoint(X, Y), Image);
    P.restore();
}

void TCanvas::StretchDraw(const TRect &R, const QImage &Image, uint8_t Opacity, bool Smooth)
{
    QPainter &P = Painter();
    P.save();
    P.setOpacity(Opacity / 255.0);
    P.setRenderHint(QPainter::SmoothPixmapTransform, Smooth);
    P.drawImage(QRectF(R.ToQRect()), Image);
    P.restore();
}

QImage NewSurface(const QSize &Size, qreal DevicePixelRatio)
{
    const qreal Ratio = std::max<qreal>(DevicePixelRatio, 1);
    QImage Surface((QSizeF(Size) * Ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    Surface.setDevicePixelRatio(Ratio);
    Surface.fill(Qt::transparent);
    return Surface;
}
