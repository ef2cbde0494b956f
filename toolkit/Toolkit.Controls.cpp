/*
 * Implements the base control and the owner-drawn control, plus colour helpers shared by controls
 * and dialogs. Setters for alignment, margins and anchors store the value and then lay out the
 * parent, because an aligned control's place depends on its siblings. Resizes and moves of an
 * unaligned control anchored right or bottom re-record its gaps to the parent's edges. Colours
 * resolve through ParentColor up the widget chain, and the contrast helpers pick text and mark
 * colours from relative luminance. Painting points Canvas at a painter-backed canvas only while
 * Paint runs, then back at the idle canvas.
 */
#include "Toolkit.Controls.h"

#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"

#include <QPaintEvent>

#include <cmath>

TControl::TControl(TComponent *AOwner, QWidget *AParent) : QWidget(AParent), TComponent(AOwner) {}

intptr_t TControl::WindowMessage(uint32_t, intptr_t, intptr_t) { return 0; }

TAccessibleDescription TControl::Describe() const
{
    TAccessibleDescription Description;
    // An empty accessible name falls back to the hint.
    Description.Name = accessibleName().isEmpty() ? Hint() : accessibleName();
    Description.Description = accessibleDescription();
    return Description;
}

bool TControl::DialogKey(int, Qt::KeyboardModifiers) { return false; }

QString TControl::HintAt(const QPoint &) { return Hint(); }

void WatchContainer(QWidget *Container); // Toolkit.Layout.cpp

// A control without a parent has nothing to align against. Layout runs on the parent, since
// alignment places all of its children together.
void TControl::RealignParent()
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
    RealignParent();
}

void TControl::SetAlignWithMargins(bool Value)
{
    if (Value == FAlignWithMargins)
        return;
    FAlignWithMargins = Value;
    RealignParent();
}

void TControl::SetMargins(const TMargins &Value)
{
    FMargins = Value;
    RealignParent();
}

void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
    RecordAnchorDistances();
    RealignParent();
}

void TControl::RecordAnchorDistances()
{
    // For example, a parent 400 wide holding a control at x 300 and 80 wide gives a right distance
    // of 20.
    if (const QWidget *Parent = parentWidget())
        FAnchorDistances = QPoint(Parent->width() - (x() + width()), Parent->height() - (y() + height()));
    FAnchorsRecorded = true;
}

void TControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // A control that changes its own size moves its aligned neighbours.
    if (FAlign != TAlign::alNone)
        RealignParent();
    else if (FAnchors & (akRight | akBottom))
        RecordAnchorDistances();
}

// Aligned controls are placed by the layout, so only unaligned ones anchored right or bottom keep
// their gaps up to date here.
void TControl::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    if (FAlign == TAlign::alNone && (FAnchors & (akRight | akBottom)))
        RecordAnchorDistances();
}

void TControl::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Showing or hiding an aligned control frees or takes space from its aligned siblings, so the
    // parent is laid out again.
    if (FAlign != TAlign::alNone)
        RealignParent();
}

void TControl::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    if (FAlign != TAlign::alNone)
        RealignParent();
}

TColor TControl::Color() const { return FParentColor ? WidgetColor(parentWidget()) : FColor; }

void TControl::SetColor(TColor Value)
{
    // ParentColor is cleared before the equality check, so setting the colour already stored still
    // ends inheritance.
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

// Walks up to the first control or form. A control with ParentColor continues the walk through its
// own Color(). A null widget gives clWindow.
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

bool IsDarkColor(TColor Color)
{
    constexpr int DarkBelow = 128; // perceived brightness, 0 to 255
    const TColor C = ColorToRGB(Color);
    // Weights are per thousand. Pure red gives 255 × 299 / 1000 = 76, below 128, so it counts as
    // dark.
    return (GetRValue(C) * 299 + GetGValue(C) * 587 + GetBValue(C) * 114) / 1000 < DarkBelow;
}

namespace {

// The relative luminance of a colour: its channels made linear, weighted as the eye weighs them.
double RelativeLuminance(TColor Color)
{
    const TColor C = ColorToRGB(Color);
    auto Linear = [](uint8_t Channel) {
        const double V = Channel / 255.0;
        return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(GetRValue(C)) + 0.7152 * Linear(GetGValue(C)) + 0.0722 * Linear(GetBValue(C));
}

// The 3:1 bar that VisibleOn requires for marks that are not text.
constexpr double MarkContrast = 3.0;

} // namespace

double ContrastRatio(TColor A, TColor B)
{
    const double La = RelativeLuminance(A), Lb = RelativeLuminance(B);
    // Each luminance gets 0.05 added and the lighter is divided by the darker, so the ratio is at
    // least 1. White on black gives 1.05 / 0.05 = 21.
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

TColor ReadableTextColor(TColor Background, TColor Preferred, double MinimumContrast)
{
    if (ContrastRatio(Preferred, Background) >= MinimumContrast)
        return ColorToRGB(Preferred);
    return ContrastRatio(clBlack, Background) >= ContrastRatio(clWhite, Background) ? clBlack : clWhite;
}

TColor VisibleOn(TColor Background, TColor Color)
{
    const TColor Toward = ContrastRatio(clBlack, Background) >= ContrastRatio(clWhite, Background) ? clBlack : clWhite;
    const TColor From = ColorToRGB(Color);
    // In steps of a sixteenth of the way, the first that stands out enough.
    for (int Step = 0; Step <= 16; ++Step) {
        auto Mix = [Step](int X, int Y) { return static_cast<uint8_t>(X + (Y - X) * Step / 16); };
        const TColor C = RGB(Mix(GetRValue(From), GetRValue(Toward)), Mix(GetGValue(From), GetGValue(Toward)),
                             Mix(GetBValue(From), GetBValue(Toward)));
        if (ContrastRatio(C, Background) >= MarkContrast)
            return C;
    }
    // Reached only when even Toward falls short of 3:1.
    return Toward;
}

void MatchPaletteToColor(QWidget *Widget, TColor Background)
{
    const QColor Back = ToQColor(Background);
    // Returning early leaves an already matched palette untouched on repeated calls.
    if (Widget->palette().color(QPalette::Window) == Back)
        return;
    const bool Dark = IsDarkColor(Background);
    QPalette Palette = Widget->palette();
    const QColor Text = Dark ? QColor(240, 240, 240) : QColor(20, 20, 20);
    const QColor Button = Dark ? Back.lighter(160) : Back.darker(112);
    // All three groups get the same colours, so the palette itself does not grey out disabled
    // parts.
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        Palette.setColor(Group, QPalette::Window, Back);
        Palette.setColor(Group, QPalette::Base, Back);
        Palette.setColor(Group, QPalette::Button, Button);
        Palette.setColor(Group, QPalette::WindowText, Text);
        Palette.setColor(Group, QPalette::ButtonText, Text);
        Palette.setColor(Group, QPalette::Text, Text);
        Palette.setColor(Group, QPalette::Light, Dark ? Button.lighter(130) : QColor(255, 255, 255));
        Palette.setColor(Group, QPalette::Midlight, Dark ? Button.lighter(115) : Back.lighter(105));
        Palette.setColor(Group, QPalette::Mid, Dark ? Back.lighter(130) : Back.darker(125));
        Palette.setColor(Group, QPalette::Dark, Dark ? Back.darker(150) : Back.darker(160));
        Palette.setColor(Group, QPalette::Shadow, Dark ? QColor(0, 0, 0) : Back.darker(200));
    }
    Widget->setPalette(Palette);
}

TCustomControl::TCustomControl(TComponent *AOwner, QWidget *AParent) : TControl(AOwner, AParent), FCanvas(&FIdleCanvas) {}

void TCustomControl::paintEvent(QPaintEvent *)
{
    // The painting canvas lives on the stack. FCanvas is pointed back at the idle canvas
    // afterwards, so Canvas() never refers to a destroyed canvas.
    QPainter Painter(this);
    TCanvas PaintCanvas(&Painter);
    FCanvas = &PaintCanvas;
    Dispatch([this] { Paint(); });
    FCanvas = &FIdleCanvas;
}

void TCustomControl::PaintTo(QPainter &Painter, const QPoint &Offset)
{
    // save and restore keep the translation and clip from leaking into the caller's painter. The
    // clip intersects whatever clip the caller already set.
    Painter.save();
    Painter.translate(Offset);
    Painter.setClipRect(rect(), Qt::IntersectClip);
    TCanvas PaintCanvas(&Painter);
    FCanvas = &PaintCanvas;
    Dispatch([this] { Paint(); });
    FCanvas = &FIdleCanvas;
    Painter.restore();
}

TTitleBarPanel::TTitleBarPanel(TComponent *AOwner, QWidget *AParent) : TControl(AOwner, AParent)
{
    constexpr int DefaultHeight = 32;
    // Only the height is set; the width stays as it was.
    resize(width(), DefaultHeight);
    setAttribute(Qt::WA_TranslucentBackground); // the title bar's colour shows through
}
