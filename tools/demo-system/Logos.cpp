/*
 * Draws package logos as rounded, gradient-filled tiles with a centred white glyph, and writes
 * them to disk either as a set of PNG scale variants or as one picture in a chosen format.
 * DrawLogo produces every image; WriteScaleVariants and WritePicture both call it and only decide
 * sizes, names and format. WritePicture flattens any format other than PNG onto a near-white
 * background first. For GIF it uses the local EncodeGif instead of QImage::save.
 */
#include "Logos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int ScaleBaseSize = 50; // a store logo at 100 %
constexpr int Scales[] = {100, 125, 150, 200, 400};

// Qt reads GIF but does not write it: a small encoder that emits every pixel as its own
// 9-bit code and clears the table before it would need wider codes.
QByteArray EncodeGif(const QImage &Source)
{
    // Converting to Format_Indexed8 gives a palette of at most 256 colours, so each pixel fits one
    // 8-bit index; palette slots beyond colorCount() are written as black.
    const QImage Image = Source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    auto Word = [](QByteArray &Out, int Value) { Out.append(char(Value & 0xFF)).append(char(Value >> 8)); };
    QByteArray Out("GIF89a");
    Word(Out, Image.width());
    Word(Out, Image.height());
    Out.append(char(0xF7)).append('\0').append('\0'); // 256-entry global colour table
    for (int I = 0; I < 256; ++I) {
        const QRgb C = I < Image.colorCount() ? Image.color(I) : 0;
        Out.append(char(qRed(C))).append(char(qGreen(C))).append(char(qBlue(C)));
    }
    // Image descriptor: one frame covering the whole canvas from origin 0,0.
    Out.append(char(0x2C));
    Word(Out, 0);
    Word(Out, 0);
    Word(Out, Image.width());
    Word(Out, Image.height());
    Out.append('\0').append(char(8)); // no local table; minimum code size 8

    // With minimum code size 8, a table starts with 258 entries and each later code adds one.
    // Clearing after 250 pixel codes keeps it under the 512 entries at which a decoder would widen
    // to 10-bit codes, so a fixed 9-bit width stays valid.
    constexpr int ClearCode = 256, EndCode = 257, CodesPerTable = 250;
    QByteArray Data;
    uint32_t Bits = 0;
    int BitCount = 0;
    auto Emit = [&](int Code) {
        // Codes are packed least significant bit first. For example, the first clear code 256 at
        // BitCount 0 writes byte 0x00 and leaves Bits 1 with BitCount 1; at most 7 bits stay
        // pending after each call.
        Bits |= uint32_t(Code) << BitCount;
        BitCount += 9;
        while (BitCount >= 8) {
            Data.append(char(Bits & 0xFF));
            Bits >>= 8;
            BitCount -= 8;
        }
    };
    int Run = 0;
    Emit(ClearCode);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            // Run counts the pixel codes since the last clear. On the 251st pixel a clear is
            // emitted and Run restarts at 1 for that pixel, so each table holds exactly 250 pixel
            // codes.
            if (Run++ == CodesPerTable) {
                Emit(ClearCode);
                Run = 1;
            }
            Emit(Image.pixelIndex(X, Y));
        }
    Emit(EndCode);
    // Flushes the last partial byte, padding the high bits with zeros.
    if (BitCount > 0)
        Data.append(char(Bits & 0xFF));
    // Image data goes out in sub-blocks of at most 255 bytes, each preceded by its length; the
    // zero block and 0x3B trailer follow.
    for (qsizetype At = 0; At < Data.size(); At += 255) {
        const QByteArray Block = Data.mid(At, 255);
        Out.append(char(Block.size())).append(Block);
    }
    return Out.append('\0').append(char(0x3B));
}

} // namespace

// The tile is inset 6 % on each side with a corner radius of 20 % of Size. A single-character
// glyph is drawn at half the size; longer glyphs at 38 %, never below 6 pixels. For example, Size
// 50 with "AB" gives 19 pixels.
QImage DrawLogo(int Size, const QColor &Tile, const QString &Glyph)
{
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF Body(Size * 0.06, Size * 0.06, Size * 0.88, Size * 0.88);
    QLinearGradient Fill(Body.topLeft(), Body.bottomRight());
    Fill.setColorAt(0, Tile.lighter(125));
    Fill.setColorAt(1, Tile.darker(115));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Fill);
    Painter.drawRoundedRect(Body, Size * 0.2, Size * 0.2);

    QFont Font(QStringLiteral("DejaVu Sans"));
    Font.setBold(true);
    Font.setPixelSize(qMax(6, static_cast<int>(Size * (Glyph.size() > 1 ? 0.38 : 0.5))));
    Painter.setFont(Font);
    Painter.setPen(QColor(255, 255, 255, 235));
    Painter.drawText(Body, Qt::AlignCenter, Glyph);
    return Image.convertToFormat(QImage::Format_ARGB32);
}

void WriteScaleVariants(const QString &Folder, const QString &Base, const QColor &Tile, const QString &Glyph)
{
    QDir().mkpath(Folder);
    // Integer sizes come out as 50, 62, 75, 100 and 200 pixels, for example 50 * 125 / 100 = 62.
    for (int Scale : Scales)
        DrawLogo(ScaleBaseSize * Scale / 100, Tile, Glyph)
            .save(QStringLiteral("%1/%2.scale-%3.png").arg(Folder, Base).arg(Scale), "png");
}

void WritePicture(const QString &FileName, const char *Format, const QColor &Tile, const QString &Glyph, int Size)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QImage Image = DrawLogo(Size, Tile, Glyph);
    // Any format other than "png" is flattened, including unknown ones.
    if (qstrcmp(Format, "png") != 0) {
        // Formats without alpha get the tile on a plain background.
        QImage Flat(Image.size(), QImage::Format_RGB32);
        Flat.fill(QColor(250, 250, 250));
        QPainter(&Flat).drawImage(0, 0, Image);
        Image = Flat;
    }
    // If the file cannot be opened, nothing is written and no error is reported.
    if (qstrcmp(Format, "gif") == 0) {
        QFile File(FileName);
        if (File.open(QIODevice::WriteOnly))
            File.write(EncodeGif(Image));
        return;
    }
    // The quality value 90 only affects formats that use it, such as JPEG.
    Image.save(FileName, Format, 90);
}
