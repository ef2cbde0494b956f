// pakvista-draw-assets FOLDER: draws the program's pictures (logo, default package picture,
// section icons, link pictures) as PNG files, and the logo once more as SVG and as the Windows
// icon file of the program (pakvista.ico), into FOLDER.
// Everything is made of a few shapes, so the SVG and the PNGs show the same thing.

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

#include <cmath>
#include <cstdio>

namespace {

QString Folder;

void Save(const QImage &Image, const QString &Name)
{
    const QString Path = Folder + QLatin1Char('/') + Name;
    // A failed write is reported on stderr and the other pictures are still written.
    if (!Image.save(Path, "png"))
        std::fprintf(stderr, "could not write %s\n", qPrintable(Path));
}

// A Windows icon file holding one PNG picture per size, as Windows Vista and later read them:
// a six-byte header, a sixteen-byte entry per picture, then the pictures.
void SaveIcon(const QList<QImage> &Images, const QString &Name)
{
    QList<QByteArray> Pictures;
    for (const QImage &Image : Images) {
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "png");
        Pictures.append(Png);
    }
    QByteArray Icon;
    QDataStream Out(&Icon, QIODevice::WriteOnly);
    Out.setByteOrder(QDataStream::LittleEndian);
    // ICO header: reserved 0, type 1 for an icon, then the number of pictures.
    Out << quint16(0) << quint16(1) << quint16(Images.size());
    // The first picture starts after the header and all entries: for six pictures, 6 + 16 * 6 =
    // 102 bytes in.
    quint32 Offset = 6 + 16 * Images.size();
    for (qsizetype I = 0; I < Images.size(); ++I) {
        const int Size = Images[I].width();
        // Each entry holds width, height, colour count 0, reserved 0, one plane, 32 bits per
        // pixel, the PNG's byte size and its offset. A width or height of 256 does not fit in a
        // byte and is stored as 0, as the format reads it.
        Out << quint8(Size >= 256 ? 0 : Size) << quint8(Size >= 256 ? 0 : Size) << quint8(0) << quint8(0) << quint16(1)
            << quint16(32) << quint32(Pictures[I].size()) << Offset;
        Offset += Pictures[I].size();
    }
    for (const QByteArray &Png : Pictures)
        Out.writeRawData(Png.constData(), Png.size());
    QFile File(Folder + QLatin1Char('/') + Name);
    if (!File.open(QIODevice::WriteOnly) || File.write(Icon) != Icon.size())
        std::fprintf(stderr, "could not write %s\n", qPrintable(File.fileName()));
}

QImage Canvas(int Size)
{
    QImage Image(Size, Size, QImage::Format_ARGB32);
    // Starting transparent keeps everything outside the drawn shapes clear, such as the corners of
    // the rounded tile.
    Image.fill(Qt::transparent);
    return Image;
}

// ---- The logo: a rounded tile in blue to violet holding an open package seen from above. ----
// Coordinates are in a 64 x 64 box.

const QColor LogoFrom(0x2B, 0x6C, 0xE8), LogoTo(0x7A, 0x3F, 0xE4);
const QPolygonF BoxTop({{32, 13}, {51, 22}, {32, 31}, {13, 22}});
const QPolygonF BoxLeft({{13, 22}, {32, 31}, {32, 53}, {13, 44}});
const QPolygonF BoxRight({{51, 22}, {32, 31}, {32, 53}, {51, 44}});
const QPolygonF Lens(QList<QPointF>{{40, 40}, {56, 56}}); // the handle of a magnifier over the box's corner

void DrawLogo(QPainter &P)
{
    // The gradient runs diagonally from the top-left to the bottom-right of the 64 box.
    QLinearGradient Fill(0, 0, 64, 64);
    Fill.setColorAt(0, LogoFrom);
    Fill.setColorAt(1, LogoTo);
    P.setPen(Qt::NoPen);
    P.setBrush(Fill);
    P.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    // The three faces get falling opacity (235, 170, 120), so the top reads brightest and the
    // right face darkest.
    P.setBrush(QColor(255, 255, 255, 235));
    P.drawPolygon(BoxTop);
    P.setBrush(QColor(255, 255, 255, 170));
    P.drawPolygon(BoxLeft);
    P.setBrush(QColor(255, 255, 255, 120));
    P.drawPolygon(BoxRight);
    P.setBrush(Qt::NoBrush);
    // The ring and the handle of the magnifier are drawn last, over the package, with a
    // round-capped white pen.
    P.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
    P.drawEllipse(QPointF(44, 44), 7, 7);
    P.drawLine(QPointF(49, 49), QPointF(56, 56));
}

QImage Logo(int Size)
{
    QImage Image = Canvas(Size);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    // Drawing always happens in the 64 box; a 16-pixel logo scales it by 0.25 and a 256-pixel one
    // by 4.
    P.scale(Size / 64.0, Size / 64.0);
    DrawLogo(P);
    return Image;
}

// Formats a polygon for an SVG points attribute, such as 32,13 51,22 32,31 13,22 for BoxTop.
QString Points(const QPolygonF &Polygon)
{
    QStringList Parts;
    for (const QPointF &Point : Polygon)
        Parts.append(QStringLiteral("%1,%2").arg(Point.x()).arg(Point.y()));
    return Parts.join(QLatin1Char(' '));
}

void SaveLogoSvg(const QString &Name)
{
    // The SVG repeats the PNG shapes; fill opacities 0.92, 0.67 and 0.47 are the PNG alphas 235,
    // 170 and 120 divided by 255.
    const QString Svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
        "  <defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/></linearGradient></defs>\n"
        "  <rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"14\" fill=\"url(#g)\"/>\n"
        "  <polygon points=\"%3\" fill=\"#fff\" fill-opacity=\"0.92\"/>\n"
        "  <polygon points=\"%4\" fill=\"#fff\" fill-opacity=\"0.67\"/>\n"
        "  <polygon points=\"%5\" fill=\"#fff\" fill-opacity=\"0.47\"/>\n"
        "  <circle cx=\"44\" cy=\"44\" r=\"7\" fill=\"none\" stroke=\"#fff\" stroke-width=\"4\"/>\n"
        "  <line x1=\"49\" y1=\"49\" x2=\"56\" y2=\"56\" stroke=\"#fff\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n"
        "</svg>\n")
                            .arg(LogoFrom.name(), LogoTo.name(), Points(BoxTop), Points(BoxLeft), Points(BoxRight));
    QFile File(Folder + QLatin1Char('/') + Name);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Svg.toUtf8());
}

// ---- The default package picture: a plain grey package, 512 x 512 with transparency. ----

QImage DefaultPackage()
{
    QImage Image = Canvas(512);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    // Scaling by 8 lets the package be drawn in a 64 box like the logo and still fill 512 pixels.
    P.scale(8, 8);
    const QPolygonF Top({{32, 8}, {56, 19}, {32, 30}, {8, 19}});
    const QPolygonF Left({{8, 19}, {32, 30}, {32, 57}, {8, 46}});
    const QPolygonF Right({{56, 19}, {32, 30}, {32, 57}, {56, 46}});
    P.setPen(QPen(QColor(70, 70, 78), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(QColor(196, 198, 206));
    P.drawPolygon(Top);
    P.setBrush(QColor(160, 162, 172));
    P.drawPolygon(Left);
    P.setBrush(QColor(128, 130, 142));
    P.drawPolygon(Right);
    // The tape across the lid and down the front.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(235, 236, 240));
    // The two tape strips share the edge from (44, 24.5) to (48, 22.7), so the lid strip carries
    // on down the front face.
    P.drawPolygon(QPolygonF({{20, 13.5}, {24, 11.7}, {48, 22.7}, {44, 24.5}}));
    P.drawPolygon(QPolygonF({{44, 24.5}, {48, 22.7}, {48, 32.5}, {44, 34.3}}));
    return Image;
}

// ---- Section icons, 32 x 32, white on a coloured disc. ----

QImage SectionIcon(const QColor &Disc, const std::function<void(QPainter &)> &Symbol)
{
    QImage Image = Canvas(32);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(Disc);
    // The disc leaves a one-pixel margin inside the 32 x 32 picture so its antialiased rim is not
    // cut off.
    P.drawEllipse(QRectF(1, 1, 30, 30));
    // The white pen is set before Symbol runs, so stroked symbols use it; filled symbols change
    // the pen and brush themselves.
    P.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    Symbol(P);
    return Image;
}

void DrawInformation(QPainter &P)
{
    // The stem is stroked with the white pen before the pen is turned off to fill the dot above
    // it.
    P.drawLine(QPointF(16, 14), QPointF(16, 23));
    P.setBrush(Qt::white);
    P.setPen(Qt::NoPen);
    P.drawEllipse(QPointF(16, 9.5), 1.8, 1.8);
}

void DrawAdvanced(QPainter &P) // three sliders
{
    // Each pair is a slider's height and its knob's position: the first rail is at y 10 with its
    // knob at x 20.
    for (const auto &[Y, Knob] : {std::pair{10.0, 20.0}, {16.0, 12.0}, {22.0, 18.0}}) {
        P.drawLine(QPointF(8, Y), QPointF(24, Y));
        // The white brush is confined to the knob; the rail of the next slider is still stroked
        // with the pen alone.
        P.save();
        P.setBrush(Qt::white);
        P.drawEllipse(QPointF(Knob, Y), 2.2, 2.2);
        P.restore();
    }
}

void DrawApplications(QPainter &P) // four tiles
{
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    // Tiles 6 wide at a step of 8 leave two-pixel gaps: 9 to 15 and 17 to 23.
    for (const QPointF &At : {QPointF(9, 9), QPointF(17, 9), QPointF(9, 17), QPointF(17, 17)})
        P.drawRoundedRect(QRectF(At, QSizeF(6, 6)), 1.5, 1.5);
}

void DrawTasks(QPainter &P) // a lightning bolt
{
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawPolygon(QPolygonF({{18, 6}, {10, 18}, {15.5, 18}, {13, 26}, {22, 13}, {16.5, 13}}));
}

void DrawDependencies(QPainter &P) // one package linked to two others
{
    // The links are drawn first so the discs drawn afterwards cover their ends.
    P.drawLine(QPointF(11, 11), QPointF(21, 16));
    P.drawLine(QPointF(11, 21), QPointF(21, 16));
    P.setBrush(Qt::white);
    P.setPen(Qt::NoPen);
    for (const QPointF &At : {QPointF(10, 10), QPointF(10, 22), QPointF(22, 16)})
        P.drawEllipse(At, 3.2, 3.2);
}

// ---- Link pictures for the About window, 40 x 40. ----

QImage LinkPicture(const QColor &Back, const std::function<void(QPainter &)> &Symbol)
{
    QImage Image = Canvas(40);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(Back);
    // The rounded square leaves a two-pixel margin inside the 40 x 40 picture.
    P.drawRoundedRect(QRectF(2, 2, 36, 36), 9, 9);
    P.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    Symbol(P);
    return Image;
}

void DrawEnvelope(QPainter &P)
{
    P.drawRoundedRect(QRectF(9, 12, 22, 16), 2, 2);
    // The flap's points sit half a pixel inside the envelope's sides, so its round caps stay
    // within the outline.
    P.drawPolyline(QPolygonF({{9.5, 13}, {20, 21}, {30.5, 13}}));
}

void DrawGlobe(QPainter &P)
{
    P.drawEllipse(QPointF(20, 20), 11, 11);
    // A narrow ellipse inside the outline draws the meridian, and the line below draws the
    // equator.
    P.drawEllipse(QPointF(20, 20), 4.5, 11);
    P.drawLine(QPointF(9, 20), QPointF(31, 20));
}

void DrawPlay(QPainter &P)
{
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawPolygon(QPolygonF({{16, 12}, {29, 20}, {16, 28}}));
}

void DrawCross(QPainter &P)
{
    P.drawLine(QPointF(12, 12), QPointF(28, 28));
    P.drawLine(QPointF(28, 12), QPointF(12, 28));
}

void DrawCode(QPainter &P) // </>
{
    P.drawPolyline(QPolygonF({{15, 13}, {9, 20}, {15, 27}}));
    P.drawPolyline(QPolygonF({{25, 13}, {31, 20}, {25, 27}}));
    P.drawLine(QPointF(22, 11), QPointF(18, 29));
}

void DrawThread(QPainter &P) // a spool of thread: a loop and its tail
{
    // Arc angles are in sixteenths of a degree: the loop starts at 30 degrees and runs 300,
    // leaving a gap from -30 to 30 on the right. With radius 10 the gap's ends are near x 28.7, y
    // 15 and 25, where the tail is drawn.
    P.drawArc(QRectF(10, 10, 20, 20), 30 * 16, 300 * 16);
    P.drawEllipse(QPointF(20, 20), 4, 4);
    P.drawLine(QPointF(28.7, 15), QPointF(28.7, 24));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication App(argc, argv);
    // With no argument the pictures go to a folder named assets, relative to the working
    // directory.
    Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    // mkpath also creates missing parent folders and does nothing when the folder already exists.
    QDir().mkpath(Folder);

    for (const int Size : {16, 24, 32, 48, 64, 128, 256})
        Save(Logo(Size), QStringLiteral("logo-%1.png").arg(Size));
    SaveLogoSvg(QStringLiteral("logo.svg"));
    // The icon holds six sizes; 128 is written as a PNG but left out of the icon.
    SaveIcon({Logo(16), Logo(24), Logo(32), Logo(48), Logo(64), Logo(256)}, QStringLiteral("pakvista.ico"));
    Save(DefaultPackage(), QStringLiteral("default-package.png"));

    Save(SectionIcon(QColor(0x2B, 0x6C, 0xE8), DrawInformation), QStringLiteral("section-information.png"));
    Save(SectionIcon(QColor(0x6B, 0x4F, 0xD8), DrawAdvanced), QStringLiteral("section-advanced.png"));
    Save(SectionIcon(QColor(0x1F, 0x9D, 0x74), DrawApplications), QStringLiteral("section-applications.png"));
    Save(SectionIcon(QColor(0xE0, 0x8A, 0x1E), DrawTasks), QStringLiteral("section-tasks.png"));
    Save(SectionIcon(QColor(0x8A, 0x5A, 0x2B), DrawDependencies), QStringLiteral("section-dependencies.png"));

    Save(LinkPicture(QColor(0x3A, 0x7B, 0xD5), DrawEnvelope), QStringLiteral("link-email.png"));
    Save(LinkPicture(QColor(0x1F, 0x9D, 0x74), DrawGlobe), QStringLiteral("link-website.png"));
    Save(LinkPicture(QColor(0xD9, 0x30, 0x25), DrawPlay), QStringLiteral("link-video.png"));
    Save(LinkPicture(QColor(0x20, 0x20, 0x20), DrawCross), QStringLiteral("link-x.png"));
    Save(LinkPicture(QColor(0x4A, 0x4A, 0x58), DrawCode), QStringLiteral("link-code.png"));
    Save(LinkPicture(QColor(0x7A, 0x3F, 0xE4), DrawThread), QStringLiteral("link-threads.png"));
    std::printf("pictures written to %s\n", qPrintable(Folder));
    return 0;
}
