#include "Toolkit.Controls.h"

#include "Toolkit.Application.h"

#include <QPaintEvent>

TControl::TControl(TComponent *AOwner, QWidget *AParent) : QWidget(AParent), TComponent(AOwner) {}

intptr_t TControl::WindowMessage(uint32_t, intptr_t, intptr_t) { return 0; }

TCustomControl::TCustomControl(TComponent *AOwner, QWidget *AParent) : TControl(AOwner, AParent), FCanvas(&FIdleCanvas) {}

void TCustomControl::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    TCanvas PaintCanvas(&Painter);
    FCanvas = &PaintCanvas;
    Dispatch([this] { Paint(); });
    FCanvas = &FIdleCanvas;
}

TTitleBarPanel::TTitleBarPanel(TComponent *AOwner, QWidget *AParent) : TControl(AOwner, AParent)
{
    constexpr int DefaultHeight = 32;
    resize(width(), DefaultHeight);
    setAttribute(Qt::WA_TranslucentBackground); // the title bar's colour shows through
}
