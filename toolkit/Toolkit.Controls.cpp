#include "Toolkit.Controls.h"

#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"

#include <QPaintEvent>

TControl::TControl(TComponent *AOwner, QWidget *AParent) : QWidget(AParent), TComponent(AOwner) {}

intptr_t TControl::WindowMessage(uint32_t, intptr_t, intptr_t) { return 0; }

bool TControl::DialogKey(int, Qt::KeyboardModifiers) { return false; }

void WatchContainer(QWidget *Container); // Toolkit.Layout.cpp

void TControl::Realign()
{
    if (!parentWidget())
        return;
    WatchContainer(parentWidget());
    AlignControls(parentWidget());
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    FAlign = Value;
    Realign();
}

void TControl::SetAlignWithMargins(bool Value)
{
    if (Value == FAlignWithMargins)
        return;
    FAlignWithMargins = Value;
    Realign();
}

void TControl::SetMargins(const TMargins &Value)
{
    FMargins = Value;
    Realign();
}

void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
    RecordAnchorDistances();
    Realign();
}

void TControl::RecordAnchorDistances()
{
    if (const QWidget *Parent = parentWidget())
        FAnchorDistances = QPoint(Parent->width() - (x() + width()), Parent->height() - (y() + height()));
    FAnchorsRecorded = true;
}

void TControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // A control that changes its own size moves its aligned neighbours.
    if (FAlign != TAlign::alNone)
        Realign();
    else if (FAnchors & (akRight | akBottom))
        RecordAnchorDistances();
}

void TControl::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    if (FAlign == TAlign::alNone && (FAnchors & (akRight | akBottom)))
        RecordAnchorDistances();
}

void TControl::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (FAlign != TAlign::alNone)
        Realign();
}

void TControl::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    if (FAlign != TAlign::alNone)
        Realign();
}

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
