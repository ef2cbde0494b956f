#pragma once
// Controls: widgets that are components too (owned by a form, with a name, a tag and a hint),
// and the owner-drawn control with a canvas.

#include "Toolkit.Components.h"
#include "Toolkit.Graphics.h"
#include "Toolkit.Layout.h"

#include <QAccessible>
#include <QWidget>

#include <cstdint>
#include <functional>

// What a control tells assistive technology (a screen reader) about itself.
struct TAccessibleDescription
{
    QAccessible::Role Role = QAccessible::Client;
    QString Name, Description;
    QAccessible::State State;
    // A control with a value (a progress bar): the value and its range.
    bool HasValue = false;
    double Value = 0, Minimum = 0, Maximum = 0;
    // What "press" does for assistive technology; none when empty.
    std::function<void()> Press;
};

// Window messages the forms send to their child controls.
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320;

// Defines a property setter that does nothing when the value is the one in force, and otherwise
// stores it and then runs Then (a repaint or the like).
#define DEFINE_STORING_SETTER(Class, Name, Type, Field, Then)                                                          \
    void Class::Set##Name(Type Value)                                                                                  \
    {                                                                                                                  \
        if (Field == Value)                                                                                            \
            return;                                                                                                    \
        Field = Value;                                                                                                 \
        Then;                                                                                                          \
    }

class TControl : public QWidget, public TComponent
{
public:
    // A control is owned by AOwner and shown inside AParent (either may be null).
    TControl(TComponent *AOwner, QWidget *AParent);

    QString Hint() const { return toolTip(); }
    void SetHint(const QString &Value) { setToolTip(Value); }
    bool ShowHint = true;
    // The hint for the point At of the control: its hint, unless parts of it say different things.
    virtual QString HintAt(const QPoint &At);

    TRect BoundsRect() const { return TRect::FromQRect(geometry()); }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) { setGeometry(ALeft, ATop, AWidth, AHeight); }

    // A message sent by the form; a non-zero result stops a broadcast.
    virtual intptr_t WindowMessage(uint32_t Msg, intptr_t WParam, intptr_t LParam);
    // A key nobody took (Enter, Escape …), offered by the form to every control; true takes it.
    virtual bool DialogKey(int Key, Qt::KeyboardModifiers Modifiers);
    // Its role, name and state for assistive technology; a plain control is a client area named
    // by its hint. Focus, focusability and availability are filled in for every control.
    virtual TAccessibleDescription Describe() const;

    // Alignment in the parent, with or without margins, and anchors for unaligned controls.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool Value);
    const TMargins &Margins() const { return FMargins; }
    void SetMargins(const TMargins &Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    // The distances to the parent's right and bottom edges that anchoring keeps.
    QPoint AnchorDistances() const { return FAnchorDistances; }
    void RecordAnchorDistances();

    // The control's colour; with ParentColor it is its parent's.
    TColor Color() const;
    TColor OwnColor() const { return FColor; } // the colour set, whatever ParentColor says
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);

    QString ClassName() const override { return QStringLiteral("TControl"); }

    // Called when the controls inside this one have just been laid out (an auto-sized control
    // fits itself to them here).
    virtual void ControlsAligned() {}
    // The system's accent colour has changed: a control that keeps colours made from it makes
    // them anew here. The default repaints.
    virtual void AccentColorChanged() { update(); }
    // Lays out the controls inside this one now.
    void Realign() { AlignControls(this); }

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    void RealignParent();

    TColor FColor = clBtnFace;
    bool FParentColor = false;
    TAlign FAlign = TAlign::alNone;
    bool FAlignWithMargins = false;
    TMargins FMargins;
    TAnchors FAnchors = akLeft | akTop;
    QPoint FAnchorDistances;
    bool FAnchorsRecorded = false;
};

// The colour a widget shows: a control's colour, a form's colour, else the window colour.
TColor WidgetColor(const QWidget *Widget);

// Whether a colour counts as dark, so that what is drawn on it should be light.
bool IsDarkColor(TColor Color);

// How far two colours stand apart as readers see it (the WCAG contrast ratio of their relative
// luminances): 1 for none, 21 for black on white.
double ContrastRatio(TColor A, TColor B);
// The colour of text on Background: Preferred where it stands out MinimumContrast to 1 (4.5, the
// usual bar for body text, unless the text is large or bold), else black or white, whichever
// stands out more (one of them always reaches 4.5:1).
TColor ReadableTextColor(TColor Background, TColor Preferred, double MinimumContrast = 4.5);
// The bar for the bold captions drawn on accent-coloured surfaces (buttons, the progress bar's
// text): 3:1, as for large and bold text. The white captions on the default accent (3.7:1) stay
// as they are; on a light accent (yellow 1.3:1, mint green 2.0:1) they turn black.
constexpr double CaptionContrast = 3.0;
// The colour of a mark that is not text (an edge, a ring) on Background: Color, moved towards
// black or white, whichever lies further, until it stands out 3:1.
TColor VisibleOn(TColor Background, TColor Color);

// Gives a widget that the platform draws (the file dialog) a palette that matches the colour
// behind it, light or dark; does nothing when the colour is what it already matches.
void MatchPaletteToColor(QWidget *Widget, TColor Background);

// An owner-drawn control: Paint draws on Canvas, which is valid during painting.
class TCustomControl : public TControl
{
public:
    TCustomControl(TComponent *AOwner, QWidget *AParent);

    TCanvas &Canvas() { return *FCanvas; }
    void Invalidate() { update(); }
    // Paints the control onto another surface with its top-left corner at Offset, clipped to
    // its size: how a list draws the controls of its row template into each row.
    void PaintTo(QPainter &Painter, const QPoint &Offset);

protected:
    virtual void Paint() {}
    void paintEvent(QPaintEvent *Event) override;

private:
    TCanvas *FCanvas = nullptr;
    TCanvas FIdleCanvas;
};

// The control a form's custom title bar hosts.
class TTitleBarPanel : public TControl
{
public:
    TTitleBarPanel(TComponent *AOwner, QWidget *AParent);
    QString ClassName() const override { return QStringLiteral("TTitleBarPanel"); }
};
