#pragma once
// The splitter, which resizes its neighbour as it is dragged, and the scroll box, whose
// controls scroll under a vertical scroll bar.

#include "Toolkit.Controls.h"

#include <functional>

class QScrollBar;

// A bar between an aligned control and the rest: dragging it resizes that control live. It
// keeps MinSize pixels on both sides, and hides while the control it resizes is hidden. Its line
// is its right edge; the mouse takes it on both sides of the line: on the bar, and a few pixels
// right of it, in the gap before what stands beside it.
class TSplitter : public TCustomControl
{
public:
    TSplitter(TComponent *AOwner, QWidget *AParent);

    int32_t MinSize() const { return FMinSize; }
    void SetMinSize(int32_t Value) { FMinSize = std::max(1, Value); }
    // The least the control filling the rest keeps (MinSize until set).
    int32_t MinRestSize() const { return std::max(FMinSize, FMinRestSize); }
    void SetMinRestSize(int32_t Value) { FMinRestSize = std::max(0, Value); }
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool Value);
    // The control it resizes; it follows that control's visibility.
    QWidget *ResizeControl() const { return FControl; }
    void SetResizeControl(TControl *Value);

    QString ClassName() const override { return QStringLiteral("TSplitter"); }

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    int32_t MaxSize() const;
    // Where, right of the bar, the mouse takes it too (in its parent's coordinates).
    QRect GripBeyond() const;
    void StartDrag(const QPointF &GlobalAt);
    void DragTo(const QPointF &GlobalAt);
    bool ParentEvent(QEvent *Event);

    int32_t FMinSize = 30, FMinRestSize = 0;
    bool FBeveled = false;
    TControl *FControl = nullptr;
    bool FDragging = false;
    bool FCursorOnParent = false; // the split cursor is set on the parent, over the grip beyond the bar
    int32_t FDragStartX = 0, FDragStartSize = 0;
};

class TScrollBox;

// The vertical scroll bar's settings of a scroll box.
struct TControlScrollBar
{
    // Free to use: the program keeps the bar's width here.
    int32_t ButtonSize = 0;
    bool Visible = false;
    bool IsScrollBarVisible() const { return Visible; }
};

// Controls made with Client() as their parent scroll under a vertical bar that shows when they
// are taller than the box. The wheel scrolls it; the resize event also comes when the bar shows
// or hides, which changes the width left for the controls.
class TScrollBox : public TCustomControl
{
public:
    TScrollBox(TComponent *AOwner, QWidget *AParent);

    QWidget *Client() const;
    TControlScrollBar &VertScrollBar() { return FBarSettings; }
    int32_t ClientWidth() const;
    int32_t ScrollPosition() const;
    void SetScrollPosition(int32_t Value);
    int32_t ContentHeight() const { return FContentHeight; }
    bool BorderStyleSingle() const { return FBorder; }
    void SetBorderStyleSingle(bool Value);
    std::function<void(TScrollBox *Sender)> OnResize;

    // Works out the content's height, shows or hides the bar and places the controls.
    void UpdateScrollRange();
    // Scrolls the least that shows the whole of a control of the box, with a little room.
    void ScrollIntoView(const QWidget *Control);

    QString ClassName() const override { return QStringLiteral("TScrollBox"); }

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;

private:
    class TClient;
    void RaiseResize();

    TClient *FClient;
    QScrollBar *FScrollBar;
    TControlScrollBar FBarSettings;
    int32_t FContentHeight = 0;
    bool FBorder = false, FUpdating = false;
};
