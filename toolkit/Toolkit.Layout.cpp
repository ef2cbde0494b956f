/*
 * Lays out those children of a container that derive from TControl. Aligned ones are placed in the
 * order top, bottom, left, right, client, and each takes its strip from a shrinking free
 * rectangle. Then controls with no alignment are moved to keep their stored distance to the right
 * and bottom edges they are anchored to. WatchContainer adds one filter per container, and that
 * filter lays the container out on each resize. A thread-local list of containers being laid out
 * blocks re-entry for the same container; TAlignLock keeps its container on that list until it is
 * destroyed, then lays it out once.
 */
#include "Toolkit.Layout.h"

#include "Toolkit.Controls.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// Lays out a container again whenever it is resized.
class TAlignWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The filter never consumes the event, so the container still gets its own resize
        // handling.
        if (Event->type() == QEvent::Resize)
            if (auto *Container = qobject_cast<QWidget *>(Watched))
                AlignControls(Container);
        return false;
    }
};

// Collects only TControl children; hidden ones are left out unless Hidden is set.
QList<TControl *> Children(QWidget *Container, bool Hidden = false)
{
    QList<TControl *> Controls;
    for (QObject *Child : Container->children())
        if (auto *Control = dynamic_cast<TControl *>(Child); Control && (Hidden || !Control->isHidden()))
            Controls.append(Control);
    return Controls;
}

// Containers being laid out now: a child that resizes itself meanwhile does not start the
// same container over, while a container inside it is laid out in its turn.
thread_local QList<QWidget *> Aligning;

} // namespace

void WatchContainer(QWidget *Container)
{
    // Keyed by container. The guarded pointer turns null once its watcher is destroyed, so such a
    // container gets a new watcher; otherwise a repeated call adds none.
    static QHash<QWidget *, QPointer<QObject>> Watched;
    QPointer<QObject> &Watcher = Watched[Container];
    if (!Watcher) {
        Watcher = new TAlignWatcher(Container);
        Container->installEventFilter(Watcher);
    }
}

TAlignLock::TAlignLock(QWidget *Container) : FContainer(Container) { Aligning.append(Container); }

TAlignLock::~TAlignLock()
{
    // Removed before the layout call, which would otherwise return at once because it finds the
    // container still listed.
    Aligning.removeOne(FContainer);
    AlignControls(FContainer);
}

void AlignControls(QWidget *Container)
{
    if (!Container || Aligning.contains(Container))
        return;
    Aligning.append(Container);
    QRect Free = Container->rect();
    const QList<TControl *> Controls = Children(Container);

    // Same alignment: in the order of their position, then of creation.
    auto Ordered = [&](TAlign Align, auto Key) {
        QList<TControl *> Group;
        for (TControl *Control : Controls)
            if (Control->Align() == Align)
                Group.append(Control);
        std::stable_sort(Group.begin(), Group.end(), [&](TControl *A, TControl *B) { return Key(A) < Key(B); });
        return Group;
    };
    auto SpaceAround = [](TControl *Control) { return Control->AlignWithMargins() ? Control->Margins() : TMargins{0, 0, 0, 0}; };

    for (TControl *Control : Ordered(TAlign::alTop, [](TControl *C) { return C->y(); })) {
        const TMargins M = SpaceAround(Control);
        Control->setGeometry(Free.left() + M.Left, Free.top() + M.Top, std::max(0, Free.width() - M.Left - M.Right), Control->height());
        Free.setTop(Free.top() + M.Top + Control->height() + M.Bottom);
    }
    // Keyed by negated bottom edge, so the lowest control is placed first, against the bottom of
    // the free area.
    for (TControl *Control : Ordered(TAlign::alBottom, [](TControl *C) { return -(C->y() + C->height()); })) {
        const TMargins M = SpaceAround(Control);
        const int32_t Bottom = Free.top() + Free.height() - M.Bottom;
        Control->setGeometry(Free.left() + M.Left, Bottom - Control->height(), std::max(0, Free.width() - M.Left - M.Right),
                             Control->height());
        // Example: with a free area of top 0 and height 300, margins of 3 and a control 20 high,
        // the control goes to y 277 and the free height drops to 274.
        Free.setHeight(std::max(0, Free.height() - M.Top - Control->height() - M.Bottom));
    }
    for (TControl *Control : Ordered(TAlign::alLeft, [](TControl *C) { return C->x(); })) {
        const TMargins M = SpaceAround(Control);
        Control->setGeometry(Free.left() + M.Left, Free.top() + M.Top, Control->width(), std::max(0, Free.height() - M.Top - M.Bottom));
        Free.setLeft(Free.left() + M.Left + Control->width() + M.Right);
    }
    for (TControl *Control : Ordered(TAlign::alRight, [](TControl *C) { return -(C->x() + C->width()); })) {
        const TMargins M = SpaceAround(Control);
        const int32_t Right = Free.left() + Free.width() - M.Right;
        Control->setGeometry(Right - Control->width(), Free.top() + M.Top, Control->width(),
                             std::max(0, Free.height() - M.Top - M.Bottom));
        Free.setWidth(std::max(0, Free.width() - M.Left - Control->width() - M.Right));
    }
    // Each client control is given the whole remaining area, so several client controls overlap.
    for (TControl *Control : Ordered(TAlign::alClient, [](TControl *C) { return C->y(); })) {
        const TMargins M = SpaceAround(Control);
        Control->setGeometry(Free.left() + M.Left, Free.top() + M.Top, std::max(0, Free.width() - M.Left - M.Right),
                             std::max(0, Free.height() - M.Top - M.Bottom));
    }

    // Anchored controls keep their distance to the right and bottom edges they are anchored to,
    // those out of sight too: one shown later stands where its edge is then. (Left behind, its
    // place was taken for its distance when it showed.)
    for (TControl *Control : Children(Container, true)) {
        if (Control->Align() != TAlign::alNone)
            continue;
        const TAnchors A = Control->Anchors();
        if (!(A & (akRight | akBottom)))
            continue;
        const QPoint Distance = Control->AnchorDistances();
        QRect Bounds = Control->geometry();
        // Example: with a container 400 wide and a distance of 10, a right-anchored control's last
        // pixel column goes to x 389, since a QRect's right edge is inclusive.
        const int32_t Right = Container->width() - Distance.x(), Bottom = Container->height() - Distance.y();
        if (A & akRight) {
            // Anchored on both sides, the control stretches; anchored only on the right, it keeps
            // its width and moves.
            if (A & akLeft)
                Bounds.setRight(Right - 1);
            else
                Bounds.moveRight(Right - 1);
        }
        if (A & akBottom) {
            if (A & akTop)
                Bounds.setBottom(Bottom - 1);
            else
                Bounds.moveBottom(Bottom - 1);
        }
        Control->setGeometry(Bounds);
    }
    // Removed before ControlsAligned runs, so a layout of this container that the call starts is
    // not blocked.
    Aligning.removeOne(Container);
    if (auto *Owner = dynamic_cast<TControl *>(Container))
        Owner->ControlsAligned();
}
