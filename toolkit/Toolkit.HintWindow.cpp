/*
 * Shows a frameless tooltip window that draws word-wrapped hint text over a filled background,
 * with an optional thin border. All drawing goes through Canvas(). Outside painting it points at a
 * canvas over a 1x1 image, so CalcHintRect can measure text before the window is shown. paintEvent
 * and Render point it at a painter-backed canvas while Paint and NCPaint run, then point it back.
 */
#include "Toolkit.HintWindow.h"

#include "Toolkit.Application.h"

THintWindow::THintWindow(QWidget *Owner)
    : QWidget(Owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      FMeasureImage(1, 1, QImage::Format_ARGB32), FMeasureCanvas(&FMeasureImage), FCanvas(&FMeasureCanvas)
{
    // Showing the hint does not activate it, and mouse events pass through it to the widget
    // beneath.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Font.SetSize(9);
}

TRect THintWindow::CalcHintRect(int32_t MaxWidth, const QString &AHint, const void *)
{
    Canvas().Font = Font;
    TRect R = Rect(0, 0, MaxWidth, 0);
    Canvas().DrawText(AHint, R, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Example: text measured at 100 x 15 gives a 106 x 17 rectangle, which leaves room for the
    // 2-pixel text inset that Paint uses.
    R.Right += 6;
    R.Bottom += 2;
    return R;
}

void THintWindow::ActivateHint(const TRect &ScreenRect, const QString &AHint)
{
    Caption = AHint;
    // The system's shadow under the hint, as the class asks (a change of flags hides a window,
    // so only a change is made).
    if (windowFlags().testFlag(Qt::NoDropShadowWindowHint) == DropShadow)
        setWindowFlag(Qt::NoDropShadowWindowHint, !DropShadow);
    setGeometry(ScreenRect.ToQRect());
    show();
    raise();
    update();
}

void THintWindow::Paint()
{
    Canvas().Brush.Color = Color;
    Canvas().FillRect(Rect(0, 0, width(), height()));
    Canvas().Font = Font;
    Canvas().Brush.Style = TBrushStyle::bsClear;
    TRect R = Rect(2, 2, width() - 2, height() - 2);
    Canvas().DrawText(Caption, R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::NCPaint()
{
    if (!WindowBorder)
        return;
    Canvas().Pen.Color = 0x767676;
    Canvas().Brush.Style = TBrushStyle::bsClear;
    Canvas().Rectangle(0, 0, width(), height());
}

void THintWindow::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    TCanvas PaintCanvas(&Painter);
    FCanvas = &PaintCanvas;
    Dispatch([this] {
        Paint();
        NCPaint();
    });
    FCanvas = &FMeasureCanvas;
}

QImage THintWindow::Render()
{
    QImage Image(size(), QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    {
        QPainter Painter(&Image);
        TCanvas PaintCanvas(&Painter);
        FCanvas = &PaintCanvas;
        Paint();
        NCPaint();
        FCanvas = &FMeasureCanvas;
    }
    return Image;
}
