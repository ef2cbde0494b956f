/*
 * Installs a factory that gives the program's controls, item lists and forms their own
 * accessibility objects, and offers helpers that announce changes to assistive tools. Controls
 * answer every query by asking Describe afresh, so role, name, state, value and press action
 * follow the control as it is now. An item list exposes each row as a child object. Each row
 * object is created on first request, registered with the accessibility registry and cached by
 * index until the list's object is destroyed. Each notify helper does nothing while no assistive
 * tool is active.
 */
#include "Toolkit.Accessibility.h"

#include "Toolkit.ControlList.h"
#include "Toolkit.Forms.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <bit>

namespace {

// The state flags of both: the bits of one 64-bit word each.
QAccessible::State Merged(const QAccessible::State &Into, const QAccessible::State &Added)
{
    // The bit cast is valid only while the state flags fill exactly one 64-bit word; the OR keeps
    // every flag set in either.
    static_assert(sizeof(QAccessible::State) == sizeof(quint64));
    const quint64 Bits = std::bit_cast<quint64>(Into) | std::bit_cast<quint64>(Added);
    return std::bit_cast<QAccessible::State>(Bits);
}

const QString PressAction = QAccessibleActionInterface::pressAction();

// A control of the program, as it describes itself.
class TAccessibleControl : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TAccessibleControl(TControl *Control) : QAccessibleWidget(Control, QAccessible::Client) {}

    // Each call builds a fresh description, so nothing is cached between queries.
    TAccessibleDescription Described() const { return static_cast<const TControl *>(widget())->Describe(); }

    QAccessible::Role role() const override { return Described().Role; }
    QString text(QAccessible::Text Kind) const override
    {
        const TAccessibleDescription D = Described();
        switch (Kind) {
        case QAccessible::Name:
            return D.Name;
        case QAccessible::Description:
            return D.Description;
        case QAccessible::Value:
            // The value text is empty when the description has no value.
            return D.HasValue ? QString::number(D.Value) : QString();
        default:
            return QAccessibleWidget::text(Kind);
        }
    }
    QAccessible::State state() const override { return Merged(QAccessibleWidget::state(), Described().State); }

    // The value interface is offered only while the description has a value, so other controls
    // expose none.
    void *interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface && Described().HasValue)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(Type);
    }
    QStringList actionNames() const override
    {
        return Described().Press ? QStringList{PressAction} : QAccessibleWidget::actionNames();
    }
    void doAction(const QString &Name) override
    {
        // Press runs only for the press action and only when the description provides one; other
        // names go to the base class.
        if (const TAccessibleDescription D = Described(); Name == PressAction && D.Press)
            D.Press();
        else
            QAccessibleWidget::doAction(Name);
    }

    // QAccessibleValueInterface: the value is read only.
    QVariant currentValue() const override { return Described().Value; }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return Described().Maximum; }
    QVariant minimumValue() const override { return Described().Minimum; }
    QVariant minimumStepSize() const override { return 1; }
};

// One row of an item list: it reads what the row shows.
class TAccessibleRow : public QAccessibleInterface
{
public:
    TAccessibleRow(TControlList *List, int Row) : FList(List), FRow(Row) {}

    // Becomes false once the list is destroyed, since the guarded pointer then reads null, or once
    // the row is past the item count; child rejects negative rows earlier.
    bool isValid() const override { return FList && FRow < FList->ItemCount(); }
    // Rows have no object of their own; all their answers come through the list.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FList ? FList->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FList); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text Kind) const override { return Kind == QAccessible::Name && isValid() ? FList->ItemText(FRow) : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect Row = FList->ItemRect(FRow).ToQRect();
        // The item rectangle is in list coordinates and is mapped to screen coordinates.
        return QRect(FList->mapToGlobal(Row.topLeft()), Row.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State S;
        S.selectable = S.focusable = true;
        const bool Current = isValid() && FList->ItemIndex() == FRow;
        S.selected = isValid() && FList->ItemChosen(FRow);
        S.focused = Current && FList->hasFocus();
        // A row scrolled out of the list's visible area is reported as invisible.
        S.invisible = !isValid() || !FList->rect().intersects(FList->ItemRect(FRow).ToQRect());
        return S;
    }

private:
    QPointer<TControlList> FList;
    int FRow;
};

// The item list: a list whose children are its rows.
class TAccessibleList : public TAccessibleControl
{
public:
    explicit TAccessibleList(TControlList *List) : TAccessibleControl(List) {}
    ~TAccessibleList() override
    {
        // Each row registered by child is removed from the registry together with the list's
        // object.
        for (const QAccessible::Id Id : std::as_const(FRows))
            QAccessible::deleteAccessibleInterface(Id);
    }

    TControlList *List() const { return static_cast<TControlList *>(widget()); }
    int childCount() const override { return List()->ItemCount(); }
    QAccessibleInterface *child(int Index) const override
    {
        if (Index < 0 || Index >= childCount())
            return nullptr;
        // Rows are made lazily, and the cache is mutable because child is const; a second call for
        // index 3 returns the object registered by the first.
        auto Found = FRows.constFind(Index);
        if (Found == FRows.constEnd())
            Found = FRows.insert(Index, QAccessible::registerAccessibleInterface(new TAccessibleRow(List(), Index)));
        return QAccessible::accessibleInterface(*Found);
    }
    int indexOfChild(const QAccessibleInterface *Child) const override
    {
        // Only rows already created can be found, and the search is linear over the cache.
        for (auto It = FRows.constBegin(); It != FRows.constEnd(); ++It)
            if (QAccessible::accessibleInterface(It.value()) == Child)
                return It.key();
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        // A focused list with no current item (index -1) reports no focused child.
        return List()->hasFocus() && List()->ItemIndex() >= 0 ? child(List()->ItemIndex()) : nullptr;
    }

private:
    mutable QHash<int, QAccessible::Id> FRows;
};

// A form: a window, or a dialog, named by its caption.
class TAccessibleForm : public QAccessibleWidget
{
public:
    explicit TAccessibleForm(TForm *Form) : QAccessibleWidget(Form, QAccessible::Window) {}
    TForm *Form() const { return static_cast<TForm *>(widget()); }
    QAccessible::Role role() const override { return Form()->AccessibleRole; }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name)
            return Form()->accessibleName().isEmpty() ? Form()->Caption() : Form()->accessibleName();
        return QAccessibleWidget::text(Kind);
    }
};

QAccessibleInterface *Factory(const QString &, QObject *Object)
{
    // The list test comes first: an item list is also a TControl and would otherwise get the plain
    // control object.
    if (auto *List = dynamic_cast<TControlList *>(Object))
        return new TAccessibleList(List);
    if (auto *Control = dynamic_cast<TControl *>(Object))
        return new TAccessibleControl(Control);
    if (auto *Form = dynamic_cast<TForm *>(Object))
        return new TAccessibleForm(Form);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    // The static initializer runs once, so repeated calls install the factory only once.
    static const bool Installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)Installed;
}

void NotifyAccessibleStateChange(QWidget *Control)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State Changed;
    // All four flags are marked as changed so readers query the state again.
    Changed.checked = Changed.expanded = Changed.collapsed = Changed.pressed = true;
    QAccessibleStateChangeEvent Event(Control, Changed);
    QAccessible::updateAccessibility(&Event);
}

void NotifyAccessibleValueChange(QWidget *Control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *Interface = QAccessible::queryAccessibleInterface(Control);
    // Controls without a value interface get no event.
    if (!Interface || !Interface->valueInterface())
        return;
    QAccessibleValueChangeEvent Event(Control, Interface->valueInterface()->currentValue());
    QAccessible::updateAccessibility(&Event);
}

void NotifyAccessibleCurrentRow(QWidget *List, int Row)
{
    // A negative row means no current item and is not announced; the focus event follows only when
    // the list holds focus.
    if (!QAccessible::isActive() || Row < 0)
        return;
    QAccessibleEvent Selection(List, QAccessible::SelectionAdd);
    Selection.setChild(Row);
    QAccessible::updateAccessibility(&Selection);
    if (List->hasFocus()) {
        QAccessibleEvent Focus(List, QAccessible::Focus);
        Focus.setChild(Row);
        QAccessible::updateAccessibility(&Focus);
    }
}

void NotifyAccessibleSelectionChange(QWidget *List)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent Selection(List, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&Selection);
}

void NotifyAccessibleAnnouncement(QWidget *Control)
{
    if (!QAccessible::isActive())
        return;
    // Static text whose name changes is read as a live region; the alert reaches readers that
    // only listen for alerts.
    QAccessibleEvent Name(Control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&Name);
    QAccessibleEvent Alert(Control, QAccessible::Alert);
    QAccessible::updateAccessibility(&Alert);
}
