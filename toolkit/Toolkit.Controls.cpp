#include "Toolkit.Controls.h"

#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"

#include <QPaintEvent>

TControl::TControl(TComponent *AOwner, QWidget *AParent) : QWidget(AParent), TComponent(AOwner) {}

intptr_t TControl::WindowMessage(uint32_t, intptr_t, intptr_t) { return 0; }

bool TControl::DialogKey(int, Qt::KeyboardModifiers) { return false; }

TColor TControl::Color() const { return FParentColor ? WidgetColor(parentWidget()) : FColor; }

void TControl::SetColor(TColor Value)
{
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    update();
}

TColor WidgetColor(const QWidget *Widget)
{
    for (; Widget; Widget = Widget->parentWidget()) {
        if (const auto *Control = dynamic_cast<const TControl *>(Widget))
            return Control->Color();
        if (const auto *Form = dynamic_cast<const TForm *>(Widget))
            return Form->Color();
    }
    return clWindow;
}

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
