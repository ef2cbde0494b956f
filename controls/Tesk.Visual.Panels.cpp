/*
 * Two panels are defined here. CPanel fills itself with its colour, can take an accent colour, and
 * with auto-size sets its height to the bottom of its lowest visible child control. CMinimisePanel
 * adds a rounded handle bar at the top, drawn with text, an optional icon and an arrow. A click on
 * the bar, Space or Enter, or an accessible press toggles it between full height and the bar's
 * height, either at once or stepped by a timer. Before closing it records its height and auto-size
 * and turns auto-size off. RestoreAutoSize runs once the target height is reached: it brings
 * auto-size back when open, or hides the children when closed.
 */
#include "Tesk.Visual.Panels.h"

#include "Platform.Math.h"
#include "Tesk.Graphics.h"
#include "Tesk.Strings.h"
#include "Toolkit.Accessibility.h"
#include "Toolkit.Application.h"
#include "Toolkit.Focus.h"
#include "Toolkit.Pictures.h"
#include "Toolkit.Timers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

constexpr int32_t DefaultWidth = 350, DefaultHeight = 200;
constexpr double FastestSpeed = 10;
constexpr double SpeedDivisorBase = 11;
constexpr int32_t DarkColor = 45, DarkTextColor = 75;
constexpr int32_t ShadeStep = 5, HandleStep = 30;
constexpr int32_t TextIndent = 10, ArrowRightMargin = 10, ArrowLift = 3, IconInset = 3;
constexpr double IconTextFactor = 1.1;

} // namespace

// ---- CPanel ----

CPanel::CPanel(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent) {}

// Each invalidate reapplies the accent colour, so the panel follows a changed accent without the
// setter being called again.
void CPanel::Invalidate()
{
    update();
    if (FUseAccentColor != CAccentColor::None)
        SetColor(GetAccentColor(FUseAccentColor));
}

void CPanel::SetUseAccentColor(CAccentColor Value)
{
    if (Value == FUseAccentColor)
        return;
    FUseAccentColor = Value;
    // ParentColor is turned off so the accent colour is not replaced by the parent's.
    if (Value != CAccentColor::None)
        SetParentColor(false);
    Invalidate();
}

void CPanel::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    // Fits at once on turning it on; turning it off leaves the height as it is.
    if (Value)
        FitToControls();
}

void CPanel::ControlsAligned()
{
    // Runs after the children have been aligned, so the fit sees their final positions.
    if (FAutoSize)
        FitToControls();
}

void CPanel::resizeEvent(QResizeEvent *Event)
{
    TCustomControl::resizeEvent(Event);
    if (OnResize)
        Dispatch([this] { OnResize(this); });
}

void CPanel::FitToControls()
{
    // Starting at -1 means a panel with no visible TControl children keeps its height. Example: a
    // child at y 10, height 40 and bottom margin 5 gives Bottom 55. Non-TControl children are not
    // counted.
    int32_t Bottom = -1;
    for (QObject *Child : children())
        if (auto *Control = dynamic_cast<TControl *>(Child); Control && !Control->isHidden())
            Bottom = std::max(Bottom, Control->y() + Control->height() + (Control->AlignWithMargins() ? Control->Margins().Bottom : 0));
    if (Bottom >= 0 && Bottom != height())
        resize(width(), Bottom);
}

void CPanel::Paint()
{
    Canvas().Brush.Color = Color();
    Canvas().FillRect(Rect(0, 0, width(), height()));
}

// ---- CMinimisePanel ----

CMinimisePanel::CMinimisePanel(TComponent *AOwner, QWidget *AParent)
    : CPanel(AOwner, AParent), FAnimationTimer(std::make_unique<TTimer>())
{
    Font.Name = QStringLiteral("Segoe Ui");
    Font.SetSize(10);
    SetParentColor(true);
    setFocusPolicy(Qt::TabFocus);
    // Mouse tracking lets mouseMoveEvent switch the cursor while no button is held.
    setMouseTracking(true);
    // The timer stays off until an animated SetMinimised starts it; a 1 ms interval makes the
    // easing run as fast as the timer allows.
    FAnimationTimer->SetEnabled(false);
    FAnimationTimer->SetInterval(1);
    FAnimationTimer->OnTimer = [this](TTimer *) { AnimationTick(); };
    resize(DefaultWidth, DefaultHeight);
}

// Stops the timer so no tick reaches a panel that is being destroyed.
CMinimisePanel::~CMinimisePanel() { FAnimationTimer->SetEnabled(false); }

DEFINE_STORING_SETTER(CMinimisePanel, HandleText, const QString &, FHandleText, update())
DEFINE_STORING_SETTER(CMinimisePanel, HandleRoundness, int32_t, FHandleRoundness, update())
DEFINE_STORING_SETTER(CMinimisePanel, AutomaticHandleColor, bool, FAutomaticHandleColor, update())
DEFINE_STORING_SETTER(CMinimisePanel, AccentShadeFill, bool, FAccentShadeFill, update())
DEFINE_STORING_SETTER(CMinimisePanel, AutomaticFontColor, bool, FAutomaticFontColor, update())

void CMinimisePanel::SetIcon(const QImage &Value)
{
    FIcon = Value;
    FDrawnIcon = WithAutoTransparentColor(Value);
    update();
}

void CMinimisePanel::SetHandleSize(int32_t Value)
{
    if (Value == FHandleSize)
        return;
    FHandleSize = Value;
    // A closed panel follows the new bar height at once; an open one keeps its height.
    if (FIsMinimised)
        resize(width(), Value);
}

// The cap keeps AnimationTick's divisor, 11 minus the speed, at 1 or more; at speed 10 the whole
// distance is covered in one tick.
void CMinimisePanel::SetAnimationSpeed(double Value) { FAnimationSpeed = std::min(Value, FastestSpeed); }

bool CMinimisePanel::Animating() const { return FAnimationTimer->Enabled(); }

void CMinimisePanel::SetMinimised(bool Minimised, bool Instant)
{
    if (Minimised == FIsMinimised)
        return;
    FIsMinimised = Minimised;
    // Opening shows the content before the height grows, so it is revealed as the panel opens.
    if (!Minimised)
        ShowContent(true); // seen as the section opens
    NotifyAccessibleStateChange(this);
    update(); // the arrow shows the flag at once
    // While an animation runs, only the target changes. The saved height and auto-size are left
    // alone, since the current height is only a height partway through the animation.
    if (FAnimationTimer->Enabled()) {
        FTargetHeight = Minimised ? FHandleSize : FHeightBeforeMinimise;
        return;
    }
    if (Minimised) {
        FHeightBeforeMinimise = height();
        FAutoSizeBeforeMinimise = AutoSize();
        SetAutoSize(false);
    }
    FTargetHeight = Minimised ? FHandleSize : FHeightBeforeMinimise;
    if (Instant || !Animation) {
        resize(width(), FTargetHeight);
        RestoreAutoSize();
    } else
        FAnimationTimer->SetEnabled(true);
}

void CMinimisePanel::RestoreAutoSize()
{
    if (!FIsMinimised)
        SetAutoSize(FAutoSizeBeforeMinimise);
    else
        ShowContent(false); // closed: the content is out of sight, and out of the keyboard's way
}

// Eases out: each tick covers a fraction of the remaining distance, with a floor of 1 pixel.
// Example, speed 3.5 (divisor 7.5), height 200, target 30: 170/7.5 gives a step of 22, so the
// height is 178. Then 148/7.5 gives 19, so it is 159, and so on, slowing near the end.
void CMinimisePanel::AnimationTick()
{
    int32_t Step = 1;
    const double Divisor = SpeedDivisorBase - FAnimationSpeed;
    if (Divisor != 0)
        Step = static_cast<int32_t>(Trunc(std::abs(FTargetHeight - height()) / Divisor));
    if (Step <= 0)
        Step = 1;
    const int32_t Before = height();
    int32_t Height = Before;
    if (FTargetHeight < Height)
        Height -= Step;
    if (Height < FTargetHeight)
        Height += Step;
    resize(width(), Height);
    // The toolkit may keep the panel from changing height; then there is nothing to animate.
    if (height() == FTargetHeight || height() == Before) {
        FAnimationTimer->SetEnabled(false);
        RestoreAutoSize();
    }
}

void CMinimisePanel::mouseMoveEvent(QMouseEvent *Event)
{
    CPanel::mouseMoveEvent(Event);
    if (DynamicCursor)
        setCursor(Event->position().y() <= FHandleSize ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CMinimisePanel::mouseReleaseEvent(QMouseEvent *Event)
{
    CPanel::mouseReleaseEvent(Event);
    if (Event->position().y() <= FHandleSize)
        Dispatch([this] { ToggleMinimised(); });
}

QImage CMinimisePanel::PaintToImage()
{
    // The surface is made at the device pixel ratio, so the drawing stays sharp on scaled screens.
    QImage Surface = NewSurface(size(), devicePixelRatioF());
    const TColor C = ColorToRGB(Color());
    Surface.fill(ToQColor(C));
    TCanvas Canvas(&Surface);
    Canvas.Font = Font;
    Canvas.Pen.Style = TPenStyle::psClear;
    // Dark background means brightness below 45 on a 0–255 scale. Shades are then lightened, and
    // otherwise darkened.
    const bool Dark = ColorBrightness(C, 255) < DarkColor;

    if (FAccentShadeFill) {
        Canvas.Brush.Color = ChangeColorLight(C, Dark ? ShadeStep : -ShadeStep);
        Canvas.RoundRect(0, 0, width(), height(), FHandleRoundness, FHandleRoundness);
    }
    if (FAutomaticFontColor)
        Canvas.Font.Color = ColorBrightness(C, 255) < DarkTextColor ? clWhite : clBlack;

    Canvas.Brush.Color = FHandleColor;
    if (FAutomaticHandleColor)
        Canvas.Brush.Color = ChangeColorLight(C, Dark ? HandleStep : -HandleStep);
    Canvas.RoundRect(0, 0, width(), FHandleSize, FHandleRoundness, FHandleRoundness);

    int32_t TextX = TextIndent;
    if (!FIcon.isNull()) {
        // With an icon, the text starts at 1.1 times the bar height (a 30-pixel bar gives x 33).
        // The icon fills the bar's square, inset 3 pixels on each side (3 to 27).
        TextX = static_cast<int32_t>(Trunc(FHandleSize * IconTextFactor));
        Canvas.StretchDraw(Rect(IconInset, IconInset, FHandleSize - IconInset, FHandleSize - IconInset), FDrawnIcon);
    }
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.TextOut(TextX, FHandleSize / 2 - Canvas.TextHeight(FHandleText) / 2, FHandleText);

    Canvas.Pen.Style = TPenStyle::psSolid;
    // The arrow is chosen by the minimised flag. GetMaxFontSize sizes the font to fit the bar, and
    // the arrow sits 10 pixels from the right edge and 3 pixels above centre.
    const QString Arrow = FIsMinimised ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2");
    GetMaxFontSize(Canvas, Arrow, width(), FHandleSize);
    const QSize Extent = Canvas.TextExtent(Arrow);
    Canvas.TextOut(width() - Extent.width() - ArrowRightMargin, FHandleSize / 2 - Extent.height() / 2 - ArrowLift, Arrow);
    return Surface;
}

void CMinimisePanel::Paint()
{
    Canvas().Draw(0, 0, PaintToImage());
    // The focus ring covers only the bar, with half the bar's corner radius.
    if (ShowsFocusIndicator(this))
        PaintFocusIndicator(Canvas().Painter(), QRect(0, 0, width(), FHandleSize), Color(), FHandleRoundness / 2.0);
}

TAccessibleDescription CMinimisePanel::Describe() const
{
    TAccessibleDescription D = CPanel::Describe();
    D.Role = QAccessible::Button;
    D.Name = FHandleText;
    D.State.expandable = true;
    D.State.expanded = !FIsMinimised;
    D.State.collapsed = FIsMinimised;
    // Describe is const, so the pointer is cast to allow the toggle. The toggle is dispatched so
    // that it runs outside the accessibility call.
    D.Press = [Panel = const_cast<CMinimisePanel *>(this)] { Dispatch([Panel] { Panel->ToggleMinimised(); }); };
    return D;
}

void CMinimisePanel::keyPressEvent(QKeyEvent *Event)
{
    const int Key = Event->key();
    // Only unmodified keys toggle; any other key press goes to the base class.
    if ((Key == Qt::Key_Space || Key == Qt::Key_Return || Key == Qt::Key_Enter) && Event->modifiers() == Qt::NoModifier) {
        Dispatch([this] { ToggleMinimised(); });
        return;
    }
    CPanel::keyPressEvent(Event);
}

void CMinimisePanel::focusInEvent(QFocusEvent *Event)
{
    CPanel::focusInEvent(Event);
    // Repaints so the bar's focus indicator appears or disappears.
    update();
}

void CMinimisePanel::focusOutEvent(QFocusEvent *Event)
{
    CPanel::focusOutEvent(Event);
    update();
}

void CMinimisePanel::ShowContent(bool Show)
{
    // The lock holds alignment until every child has been shown or hidden, so the layout runs
    // once.
    const TAlignLock OnceAtTheEnd(this);
    if (Show) {
        // QPointer skips children destroyed while hidden. Only the children this panel hid are
        // shown again, so a child hidden beforehand stays hidden.
        for (const QPointer<QWidget> &Child : std::as_const(FHiddenContent))
            if (Child)
                Child->show();
        FHiddenContent.clear();
        return;
    }
    const QWidget *Focused = QApplication::focusWidget();
    // Focus inside the content moves to the panel before the content is hidden.
    if (Focused && isAncestorOf(Focused))
        setFocus(Qt::OtherFocusReason); // the keyboard stays on the handle
    for (QObject *Object : children())
        if (auto *Child = qobject_cast<QWidget *>(Object); Child && !Child->isHidden()) {
            FHiddenContent.append(Child);
            Child->hide();
        }
}
