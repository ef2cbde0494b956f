#pragma once
// Top-level windows. On this system a form draws its own title bar: a strip along the top that
// shows the caption and the caption buttons in the title bar's colours, hosts the form's
// title-bar panel, moves the window when dragged, maximises it on a double click and lets the
// window be resized from its edges when the border style allows.

#include "Toolkit.Components.h"
#include "Toolkit.Controls.h"
#include "Toolkit.Graphics.h"

#include <QWidget>

#include <functional>

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using TModalResult = int32_t;
enum : TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8,
    mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14,
};

class TForm;

// A form's custom title bar: whether it is on, the control it hosts, its height and colours.
struct TCustomTitleBar
{
    bool Enabled = false;
    QWidget *Control = nullptr;
    int32_t Height = 32;
    bool SystemButtons = true, SystemColors = true, SystemHeight = true, ShowCaption = true;

    TColor BackgroundColor = clWhite, InactiveBackgroundColor = clWhite, ButtonBackgroundColor = clWhite,
           ButtonHoverBackgroundColor = 0xE5E5E5, ButtonInactiveBackgroundColor = clWhite,
           ButtonPressedBackgroundColor = 0xCCCCCC, ForegroundColor = clBlack, ButtonForegroundColor = clBlack,
           ButtonHoverForegroundColor = clBlack, InactiveForegroundColor = 0x999999,
           ButtonInactiveForegroundColor = 0x999999, ButtonPressedForegroundColor = clBlack;
};

class TTitleStrip;

class TForm : public QWidget, public TComponent
{
public:
    explicit TForm(TComponent *AOwner = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(uint8_t Value);

    TRect BoundsRect() const { return TRect::FromQRect(geometry()); }
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    // Sizes the window so that its client area (below the title bar) has this size.
    void SetClientSize(int32_t AWidth, int32_t AHeight);
    // Places the window centred over another (over its screen's middle when there is none),
    // fitted to the screen it lands on.
    void CenterOn(const QWidget *Over);

    // The settings of the custom title bar; call TitleBarChanged after changing them.
    TCustomTitleBar CustomTitleBar;
    void TitleBarChanged();
    // Where the form's controls go: everything below the title bar.
    QWidget *ClientArea() const { return FClientArea; }
    // The title bar's height as drawn now (0 without a title bar).
    int32_t TitleBarHeightInForce() const;
    // The edge drawn around the window: its width (0 for none) and its colour, which stands
    // off the window's own.
    int32_t EdgeWidth() const;
    TColor EdgeColor() const;

    TModalResult ModalResult = mrNone;
    // What the form is to assistive technology: a window, or a dialog (named by its caption
    // unless an accessible name is set, its text as the accessible description).
    QAccessible::Role AccessibleRole = QAccessible::Window;
    // Shows the form and runs a loop until ModalResult is set or the form closes.
    TModalResult ShowModal();
    void Close();
    bool Active() const { return isActiveWindow(); }

    std::function<void(TForm *Sender)> OnCreate, OnShow, OnDestroy;
    std::function<bool(TForm *Sender)> OnCloseQuery;

    QString ClassName() const override { return QStringLiteral("TForm"); }

    // The system's colourisation (accent colour) changed.
    virtual void ColorizationColorChanged() {}
    // Sends a message to each direct child control until one answers non-zero.
    intptr_t BroadcastToChildren(uint32_t Msg, intptr_t WParam, intptr_t LParam);

protected:
    virtual void DoShow();
    virtual void Moved() {}
    virtual void Resized() {}
    virtual void Activated(bool) {}
    // False keeps the user from resizing the window (the system's min/max tracking sizes).
    virtual bool CanResizeNow() const { return true; }

    void paintEvent(QPaintEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    // A key that no control took: offered to every control as a dialog key.
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TTitleStrip;
    void LayoutFrame();
    Qt::Edges EdgesAt(const QPoint &Local) const;

    TColor FColor = clBtnFace;
    TFont FFont;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    bool FAlphaBlend = false;
    uint8_t FAlphaBlendValue = 255;
    bool FShownOnce = false;
    bool FInModalLoop = false;
    Qt::Edges FResizeEdges;  // the edges being dragged while resizing by hand
    QRect FResizeStart;
    QPoint FResizePress;
    TTitleStrip *FTitleStrip;
    QWidget *FClientArea;
};

bool IsSizeable(TFormBorderStyle Style);

// Where a window of Size goes on a screen whose free area (without panels and docks) is
// Available: no larger than the area (nor smaller than Minimum), centred on Centre, and moved
// onto the area wherever it would reach beyond it, the top-left corner (and so the title bar)
// first.
QRect PlaceOnScreen(QSize Size, const QSize &Minimum, const QPoint &Centre, const QRect &Available);
