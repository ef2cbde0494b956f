#pragma once
// The vertical scroll bar of the program's lists and panels, drawn in the colours of what it
// sits on: a slim track without arrow buttons and a rounded thumb that stands out from it, and
// stands out further while the mouse is over it or drags it. A click on the track pages; the
// thumb is dragged; the wheel scrolls as on any scroll bar.

#include "Platform.Colors.h"

#include <QScrollBar>

class TScrollBar : public QScrollBar
{
public:
    explicit TScrollBar(QWidget *Parent);

    static constexpr int Thickness = 12;

    // The colours as drawn now: the track, and the thumb in its state.
    QColor TrackColor() const;
    QColor ThumbColor() const;
    // Where the thumb is drawn.
    QRect ThumbRect() const;

    QSize sizeHint() const override { return QSize(Thickness, 100); }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    TColor Behind() const;
    void SetHot(bool Value);

    bool FHot = false, FDragging = false;
    int FDragOffset = 0; // from the thumb's top to where it was taken
};
