/*
 * Provides frameless top-level forms that draw their own title strip and edge and put the controls
 * on a client area beneath them. TTitleStrip paints the caption and the caption buttons, keeps
 * their hover and press state, and moves the window when the strip is dragged. TForm's event
 * filter, set on the form and on its client area, turns presses near the edges into resizing,
 * through the window system where it can. LayoutFrame recomputes the strip and client geometry
 * after every change of size, border style or title bar. ShowModal runs its own event loop until a
 * result is set or the form is hidden.
 */
#include "Toolkit.Forms.h"

#include "Toolkit.Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int32_t DefaultTitleBarHeight = 32;
constexpr int32_t CaptionButtonWidth = 46;
constexpr int32_t CaptionGlyphSize = 10;
constexpr int32_t CaptionTextIndent = 12;
// Band width, in pixels from each outer edge, where the mouse resizes the form.
constexpr int32_t ResizeMargin = 5;
constexpr int32_t WindowEdge = 1;
constexpr int32_t EdgeContrast = 48; // how far the edge stands off the window's colour
constexpr TColor CloseHoverBackground = RGB(232, 17, 35);
constexpr TColor ClosePressedBackground = RGB(241, 112, 122);

enum class TCaptionButton { None, Minimize, Maximize, Close };

} // namespace

bool IsSizeable(TFormBorderStyle Style)
{
    return Style == TFormBorderStyle::bsSizeable || Style == TFormBorderStyle::bsSizeToolWin;
}

QRect PlaceOnScreen(QSize Size, const QSize &Minimum, const QPoint &Centre, const QRect &Available)
{
    // The size is first capped to the screen, then raised to the minimum, so the minimum wins. A
    // 2000×900 size on a 1920×1040 screen becomes 1920×900.
    Size = Size.boundedTo(Available.size()).expandedTo(Minimum);
    QRect Placed(QPoint(0, 0), Size);
    Placed.moveCenter(Centre);
    // Right and bottom are pulled in first, then left and top; when the rectangle is larger than
    // Available, its top-left stays on screen.
    Placed.moveRight(std::min(Placed.right(), Available.right()));
    Placed.moveBottom(std::min(Placed.bottom(), Available.bottom()));
    Placed.moveLeft(std::max(Placed.left(), Available.left()));
    Placed.moveTop(std::max(Placed.top(), Available.top()));
    return Placed;
}

// The title bar this system's forms draw for themselves.
class TTitleStrip : public QWidget
{
public:
    explicit TTitleStrip(TForm *Form) : QWidget(Form), FForm(Form) { setMouseTracking(true); }

    QList<TCaptionButton> Buttons() const
    {
        // Sizeable and single forms get three buttons, bsNone gets none, and every other style
        // gets Close alone.
        switch (FForm->BorderStyle()) {
        case TFormBorderStyle::bsSizeable:
        case TFormBorderStyle::bsSingle:
            return {TCaptionButton::Minimize, TCaptionButton::Maximize, TCaptionButton::Close};
        case TFormBorderStyle::bsNone:
            return {};
        default:
            return {TCaptionButton::Close};
        }
    }

    QRect ButtonRect(qsizetype Index) const
    {
        const qsizetype Count = Buttons().size();
        // Buttons sit against the right edge: with three buttons, index 0 starts at width - 138.
        return QRect(width() - (Count - Index) * CaptionButtonWidth, 0, CaptionButtonWidth, height());
    }

    int32_t ButtonsWidth() const { return static_cast<int32_t>(Buttons().size()) * CaptionButtonWidth; }

    TCaptionButton ButtonAt(const QPoint &At) const
    {
        const QList<TCaptionButton> All = Buttons();
        for (qsizetype I = 0; I < All.size(); ++I)
            if (ButtonRect(I).contains(At))
                return All[I];
        return TCaptionButton::None;
    }

    void LayoutHostedControl()
    {
        QWidget *Control = FForm->CustomTitleBar.Enabled ? FForm->CustomTitleBar.Control : nullptr;
        if (!Control)
            return;
        // The control is re-parented only when it is not already on the strip.
        if (Control->parentWidget() != this)
            Control->setParent(this);
        // The hosted control covers the strip except for the buttons, so they stay clickable.
        Control->setGeometry(0, 0, std::max(0, width() - ButtonsWidth()), height());
        Control->show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TCustomTitleBar &Bar = FForm->CustomTitleBar;
        const bool Active = FForm->isActiveWindow();
        QPainter Painter(this);
        TCanvas Canvas(&Painter);
        Canvas.Brush.Color = Active ? Bar.BackgroundColor : Bar.InactiveBackgroundColor;
        Canvas.FillRect(Rect(0, 0, width(), height()));

        if (Bar.ShowCaption) {
            Canvas.Font.Name = QStringLiteral("Segoe UI");
            Canvas.Font.SetSize(9);
            Canvas.Font.Color = Active ? Bar.ForegroundColor : Bar.InactiveForegroundColor;
            Canvas.Brush.Style = TBrushStyle::bsClear;
            // The caption runs from the indent up to the first button and is cut with an ellipsis.
            TRect Caption = Rect(CaptionTextIndent, 0, width() - ButtonsWidth(), height());
            Canvas.DrawText(FForm->Caption(), Caption, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        const QList<TCaptionButton> All = Buttons();
        for (qsizetype I = 0; I < All.size(); ++I)
            PaintButton(Canvas, All[I], ButtonRect(I), Active);
    }

    void PaintButton(TCanvas &Canvas, TCaptionButton Button, const QRect &Area, bool Active)
    {
        const TCustomTitleBar &Bar = FForm->CustomTitleBar;
        TColor Back = Active ? Bar.ButtonBackgroundColor : Bar.ButtonInactiveBackgroundColor;
        TColor Fore = Active ? Bar.ButtonForegroundColor : Bar.ButtonInactiveForegroundColor;
        const bool Close = Button == TCaptionButton::Close;
        // The pressed look shows only while the mouse is still over the pressed button. The hover
        // look shows only when no button is held, so dragging from one button across another does
        // not light it.
        if (Button == FPressed && Button == FHover) {
            Back = Close ? ClosePressedBackground : Bar.ButtonPressedBackgroundColor;
            Fore = Close ? clWhite : Bar.ButtonPressedForegroundColor;
        } else if (Button == FHover && FPressed == TCaptionButton::None) {
            Back = Close ? CloseHoverBackground : Bar.ButtonHoverBackgroundColor;
            Fore = Close ? clWhite : Bar.ButtonHoverForegroundColor;
        }
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = Back;
        Canvas.FillRect(TRect::FromQRect(Area));

        QPainter &P = Canvas.Painter();
        P.save();
        // Only the close glyph's diagonals are antialiased; the straight glyphs stay sharp on
        // whole pixels.
        P.setRenderHint(QPainter::Antialiasing, Close);
        P.setPen(QPen(ToQColor(Fore), 1));
        P.setBrush(Qt::NoBrush);
        const QPointF Centre = QRectF(Area).center();
        const qreal Half = CaptionGlyphSize / 2.0;
        switch (Button) {
        case TCaptionButton::Minimize:
            // The half-pixel offset centres the 1-pixel pen on a pixel row.
            P.drawLine(QPointF(Centre.x() - Half, Centre.y() + 0.5), QPointF(Centre.x() + Half, Centre.y() + 0.5));
            break;
        case TCaptionButton::Maximize:
            // While maximised, the glyph is two offset 8-pixel squares, the front one whole and
            // the back one drawn only where it shows.
            if (FForm->isMaximized()) {
                P.drawRect(QRectF(Centre.x() - Half + 0.5, Centre.y() - Half + 2.5, CaptionGlyphSize - 2, CaptionGlyphSize - 2));
                P.drawPolyline(QList<QPointF>{{Centre.x() - Half + 2.5, Centre.y() - Half + 2.5}, {Centre.x() - Half + 2.5, Centre.y() - Half + 0.5},
                                              {Centre.x() + Half + 0.5, Centre.y() - Half + 0.5}, {Centre.x() + Half + 0.5, Centre.y() + Half - 2.5},
                                              {Centre.x() + Half - 1.5, Centre.y() + Half - 2.5}});
            } else
                P.drawRect(QRectF(Centre.x() - Half + 0.5, Centre.y() - Half + 0.5, CaptionGlyphSize, CaptionGlyphSize));
            break;
        case TCaptionButton::Close:
            P.drawLine(QPointF(Centre.x() - Half, Centre.y() - Half), QPointF(Centre.x() + Half, Centre.y() + Half));
            P.drawLine(QPointF(Centre.x() - Half, Centre.y() + Half), QPointF(Centre.x() + Half, Centre.y() - Half));
            break;
        case TCaptionButton::None:
            break;
        }
        P.restore();
    }

    void mouseMoveEvent(QMouseEvent *Event) override
    {
        if (FDragging && (Event->buttons() & Qt::LeftButton)) {
            FForm->move(Event->globalPosition().toPoint() - FDragOffset);
            return;
        }
        // A drag that has gone far enough moves the window, following the mouse here, so the
        // window keeps its place under it; where a program cannot place its windows (Wayland),
        // the compositor moves it.
        if (FMovePending && (Event->buttons() & Qt::LeftButton)
            && (Event->globalPosition().toPoint() - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
            FMovePending = false;
            // If startSystemMove fails on Wayland, the code falls back to moving the window by
            // following the mouse here.
            if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && FForm->windowHandle()
                && FForm->windowHandle()->startSystemMove())
                return;
            FDragging = true;
            // The offset from the press to the frame's top-left keeps the window in the same place
            // under the mouse.
            FDragOffset = FPressAt - FForm->frameGeometry().topLeft();
            FForm->move(Event->globalPosition().toPoint() - FDragOffset);
            return;
        }
        const TCaptionButton Hover = ButtonAt(Event->position().toPoint());
        if (Hover != FHover) {
            FHover = Hover;
            update();
        }
    }

    void leaveEvent(QEvent *) override
    {
        // Leaving the strip clears the hover look.
        FHover = TCaptionButton::None;
        update();
    }

    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        FPressed = ButtonAt(Event->position().toPoint());
        if (FPressed != TCaptionButton::None) {
            update();
            return;
        }
        // The window moves once the mouse has moved, not at the press: a window manager that
        // took the mouse now would swallow the second click of a double click.
        FMovePending = true;
        FPressAt = Event->globalPosition().toPoint();
    }

    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        FDragging = false;
        FMovePending = false;
        // A click counts only when the release comes over the same button that was pressed.
        const TCaptionButton Pressed = FPressed;
        FPressed = TCaptionButton::None;
        update();
        if (Pressed == TCaptionButton::None || ButtonAt(Event->position().toPoint()) != Pressed)
            return;
        switch (Pressed) {
        case TCaptionButton::Minimize:
            FForm->showMinimized();
            break;
        case TCaptionButton::Maximize:
            // Maximise does nothing while CanResizeNow is false.
            if (FForm->CanResizeNow())
                FForm->isMaximized() ? FForm->showNormal() : FForm->showMaximized();
            break;
        case TCaptionButton::Close:
            FForm->Close();
            break;
        case TCaptionButton::None:
            break;
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *Event) override
    {
        // A double click outside the buttons toggles maximised, but only for sizeable styles.
        if (ButtonAt(Event->position().toPoint()) == TCaptionButton::None && IsSizeable(FForm->BorderStyle()) && FForm->CanResizeNow())
            FForm->isMaximized() ? FForm->showNormal() : FForm->showMaximized();
    }

private:
    TForm *FForm;
    TCaptionButton FHover = TCaptionButton::None, FPressed = TCaptionButton::None;
    bool FDragging = false, FMovePending = false;
    QPoint FDragOffset, FPressAt;
};

TForm::TForm(TComponent *AOwner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), TComponent(AOwner),
      FTitleStrip(new TTitleStrip(this)), FClientArea(new QWidget(this))
{
    // Closing only hides the form; it is not deleted, so ShowModal can still read the result.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    // Filtering both the form and its client area lets edge presses be seen even where the client
    // area covers the form.
    installEventFilter(this);
    FClientArea->setMouseTracking(true);
    FClientArea->installEventFilter(this);
    resize(640, 480);
    // The layout runs before the form is shown, so controls placed at once fit the client area.
    LayoutFrame();
    if (Application)
        Application->AddForm(this);
}

TForm::~TForm()
{
    // Clears the update lock when this form holds it, so the lock does not outlive the form.
    if (LockedWindow() == this)
        LockWindowUpdate(nullptr);
    if (Application)
        Application->RemoveForm(this);
}

void TForm::SetCaption(const QString &Value)
{
    setWindowTitle(Value);
    FTitleStrip->update();
}

void TForm::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TForm::SetFont(const TFont &Value)
{
    FFont = Value;
    QWidget::setFont(FFont.ToQFont());
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    LayoutFrame();
}

void TForm::SetAlphaBlend(bool Value)
{
    FAlphaBlend = Value;
    // An AlphaBlendValue of 128 gives an opacity of about 0.5; when blending is off, the form is
    // opaque.
    setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
}

void TForm::SetAlphaBlendValue(uint8_t Value)
{
    FAlphaBlendValue = Value;
    // The value is stored even while blending is off and applied when it is switched on.
    if (FAlphaBlend)
        setWindowOpacity(Value / 255.0);
}

void TForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    setGeometry(ALeft, ATop, AWidth, AHeight);
    LayoutFrame(); // at once, also before the window is shown, so controls placed next fit
}

void TForm::SetClientSize(int32_t AWidth, int32_t AHeight)
{
    const int32_t Edge = EdgeWidth();
    // A 400×300 client area with a 1-pixel edge and a 32-pixel title gives a 402×334 window.
    resize(AWidth + 2 * Edge, AHeight + TitleBarHeightInForce() + 2 * Edge);
    LayoutFrame();
}

int32_t TForm::EdgeWidth() const
{
    // A window with a frame shows where it ends, so a window on a window of the same colour can
    // be told apart; maximised or without a frame it has no edge.
    return FBorderStyle == TFormBorderStyle::bsNone || isMaximized() || isFullScreen() ? 0 : WindowEdge;
}

TColor TForm::EdgeColor() const
{
    const TColor Face = ColorToRGB(FColor);
    // The edge moves away from the face colour: a light face at RGB(240,240,240) gets an edge of
    // 192,192,192, and each channel is clamped to 0..255.
    const int Shift = IsDarkColor(Face) ? EdgeContrast : -EdgeContrast;
    auto Channel = [Shift](int Value) { return std::clamp(Value + Shift, 0, 255); };
    return RGB(Channel(GetRValue(Face)), Channel(GetGValue(Face)), Channel(GetBValue(Face)));
}

void TForm::CenterOn(const QWidget *Over)
{
    const QPoint Centre = Over ? Over->geometry().center() : QPoint();
    // With no Over, the form is centred on the primary screen. It is also used when no screen lies
    // under Over's centre, and nothing moves when there is no screen at all.
    const QScreen *Screen = Over ? QGuiApplication::screenAt(Centre) : QGuiApplication::primaryScreen();
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QRect Available = Screen->availableGeometry();
    setGeometry(PlaceOnScreen(size(), minimumSize(), Over ? Centre : Available.center(), Available));
    LayoutFrame();
}

int32_t TForm::TitleBarHeightInForce() const
{
    if (FBorderStyle == TFormBorderStyle::bsNone)
        return 0;
    // bsNone has no title bar; otherwise the height is the custom bar's own height if enabled,
    // else 32.
    return CustomTitleBar.Enabled ? CustomTitleBar.Height : DefaultTitleBarHeight;
}

void TForm::TitleBarChanged()
{
    LayoutFrame();
    FTitleStrip->update();
}

void TForm::LayoutFrame()
{
    const int32_t Title = TitleBarHeightInForce(), Edge = EdgeWidth();
    const int32_t Inner = std::max(0, width() - 2 * Edge);
    FTitleStrip->setVisible(Title > 0);
    FTitleStrip->setGeometry(Edge, Edge, Inner, Title);
    FTitleStrip->LayoutHostedControl();
    // The client area fills what is left below the title, inside the edge, and is never negative.
    FClientArea->setGeometry(Edge, Edge + Title, Inner, std::max(0, height() - Title - 2 * Edge));
}

TModalResult TForm::ShowModal()
{
    // The result is reset so a value left from an earlier showing does not end this loop at once.
    ModalResult = mrNone;
    // QPointer becomes null if the earlier window is deleted during the loop.
    const QPointer<QWidget> ActiveBefore = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    FInModalLoop = true;
    // Sleeps until something happens, like any message loop; before it sleeps again it looks
    // whether what came closed the window. A loop of its own (not turns of processEvents), as
    // Windows' event dispatcher delivers timers and posted events reliably only to a running loop.
    QEventLoop Loop;
    const auto Done = [this] { return ModalResult != mrNone || !isVisible(); };
    const QMetaObject::Connection Watch =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &Loop, [&] {
            if (Done())
                Loop.quit();
        });
    // When show() already hid the form or set a result, no loop is entered.
    if (!Done())
        Loop.exec();
    QObject::disconnect(Watch);
    FInModalLoop = false;
    // A form closed or hidden without a result reports mrCancel.
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
    hide();
    // Modality is dropped with the hide, so a later non-modal show does not block the program.
    setWindowModality(Qt::NonModal);
    // The window that was active gets the keyboard back, also where no window manager hands it on.
    if (ActiveBefore && ActiveBefore != this && ActiveBefore->isVisible())
        ActiveBefore->activateWindow();
    return ModalResult;
}

void TForm::Close()
{
    // During ShowModal, a close with no result yet sets mrCancel, which ends the modal loop.
    if (FInModalLoop && ModalResult == mrNone)
        ModalResult = mrCancel;
    QWidget::close();
}

intptr_t TForm::BroadcastToChildren(uint32_t Msg, intptr_t WParam, intptr_t LParam)
{
    // Only direct children of the client area are asked, in order; the first non-zero answer is
    // returned, and 0 means none handled it.
    for (QObject *Child : FClientArea->children())
        if (auto *Control = dynamic_cast<TControl *>(Child))
            if (const intptr_t Result = Control->WindowMessage(Msg, WParam, LParam))
                return Result;
    return 0;
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TForm::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), ToQColor(FColor));
    if (const int32_t Edge = EdgeWidth()) {
        Painter.setPen(QPen(ToQColor(EdgeColor()), Edge));
        Painter.setBrush(Qt::NoBrush);
        // The pen is inset by half its width, so a 1-pixel edge lands on the outermost row and
        // column of pixels.
        Painter.drawRect(QRectF(rect()).adjusted(Edge / 2.0, Edge / 2.0, -Edge / 2.0, -Edge / 2.0));
    }
}

void TForm::showEvent(QShowEvent *)
{
    Dispatch([this] { DoShow(); });
}

void TForm::moveEvent(QMoveEvent *)
{
    Dispatch([this] { Moved(); });
}

void TForm::resizeEvent(QResizeEvent *)
{
    // The frame is laid out before the handler runs, so Resized sees the new client area.
    LayoutFrame();
    Dispatch([this] { Resized(); });
}

void TForm::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ActivationChange) {
        // The strip repaints to switch between its active and inactive colours.
        FTitleStrip->update();
        const bool Now = isActiveWindow();
        Dispatch([this, Now] { Activated(Now); });
    } else if (Event->type() == QEvent::WindowStateChange)
        FTitleStrip->update();
    QWidget::changeEvent(Event);
}

void TForm::closeEvent(QCloseEvent *Event)
{
    bool CanClose = true;
    Dispatch([&] {
        if (OnCloseQuery)
            CanClose = OnCloseQuery(this);
    });
    // A false answer from OnCloseQuery keeps the form open.
    if (!CanClose)
        Event->ignore();
}

void TForm::keyPressEvent(QKeyEvent *Event)
{
    bool Taken = false;
    Dispatch([&] {
        // findChildren walks every descendant widget; once a control takes the key, the rest are
        // not asked.
        for (QWidget *Child : findChildren<QWidget *>())
            if (auto *Control = dynamic_cast<TControl *>(Child); Control && !Taken)
                Taken = Control->DialogKey(Event->key(), Event->modifiers());
    });
    if (!Taken)
        QWidget::keyPressEvent(Event);
}

Qt::Edges TForm::EdgesAt(const QPoint &Local) const
{
    Qt::Edges Edges;
    // Forms that are not sizeable, cannot resize now or are maximised have no resize edges.
    if (!IsSizeable(FBorderStyle) || !CanResizeNow() || isMaximized())
        return Edges;
    // With a width of 640, x below 5 is the left edge and x from 635 up is the right; a corner
    // gives two edges.
    if (Local.x() < ResizeMargin)
        Edges |= Qt::LeftEdge;
    if (Local.x() >= width() - ResizeMargin)
        Edges |= Qt::RightEdge;
    if (Local.y() < ResizeMargin)
        Edges |= Qt::TopEdge;
    if (Local.y() >= height() - ResizeMargin)
        Edges |= Qt::BottomEdge;
    return Edges;
}

bool TForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The edges of a frameless window: resize from them when the border style allows, through
    // the window manager where there is one, else by following the mouse here.
    const bool Frame = Watched == this || Watched == FClientArea;
    const QEvent::Type Type = Event->type();
    if (!Frame || (Type != QEvent::MouseMove && Type != QEvent::MouseButtonPress && Type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(Watched, Event);

    const auto *Mouse = static_cast<QMouseEvent *>(Event);
    const QPoint Global = Mouse->globalPosition().toPoint();
    // A resize by hand is in progress: releases and moves belong to it and are swallowed.
    if (FResizeEdges) {
        if (Type == QEvent::MouseButtonRelease) {
            FResizeEdges = {};
            return true;
        }
        if (Type == QEvent::MouseMove) {
            QRect Bounds = FResizeStart;
            const QPoint Delta = Global - FResizePress;
            if (FResizeEdges & Qt::LeftEdge)
                Bounds.setLeft(std::min(Bounds.left() + Delta.x(), Bounds.right() - minimumWidth()));
            if (FResizeEdges & Qt::RightEdge)
                Bounds.setRight(Bounds.right() + Delta.x());
            if (FResizeEdges & Qt::TopEdge)
                Bounds.setTop(std::min(Bounds.top() + Delta.y(), Bounds.bottom() - minimumHeight()));
            if (FResizeEdges & Qt::BottomEdge)
                Bounds.setBottom(Bounds.bottom() + Delta.y());
            setGeometry(Bounds);
            return true;
        }
    }

    // Watched may be the client area, so the position is mapped from global to form coordinates,
    // which are what EdgesAt expects.
    const Qt::Edges Edges = EdgesAt(mapFromGlobal(Global));
    // The resize cursor follows the mouse only while no button is held.
    if (Type == QEvent::MouseMove && Mouse->buttons() == Qt::NoButton) {
        const bool Diagonal = Edges == (Qt::LeftEdge | Qt::TopEdge) || Edges == (Qt::RightEdge | Qt::BottomEdge);
        const bool Anti = Edges == (Qt::RightEdge | Qt::TopEdge) || Edges == (Qt::LeftEdge | Qt::BottomEdge);
        if (Diagonal)
            setCursor(Qt::SizeFDiagCursor);
        else if (Anti)
            setCursor(Qt::SizeBDiagCursor);
        else if (Edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (Edges)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    } else if (Type == QEvent::MouseButtonPress && Edges && Mouse->button() == Qt::LeftButton) {
        // The window manager does the resize when startSystemResize succeeds; otherwise the start
        // geometry and press point are kept so the moves above can follow the mouse.
        if (!windowHandle() || !windowHandle()->startSystemResize(Edges)) {
            FResizeEdges = Edges;
            FResizeStart = geometry();
            FResizePress = Global;
        }
        // An edge press is swallowed either way, so the control under it never sees it.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
