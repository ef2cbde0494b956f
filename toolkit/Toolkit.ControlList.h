#pragma once
// The virtual item list: it holds no items, only a row count and one row template of controls
// (labels, images, row buttons). Before a row is drawn, the before-draw-item event fills the
// template for it; the template's controls are then painted into the row. Only the rows in
// view are filled and painted, so ten thousand rows cost what ten do.

#include "Toolkit.Controls.h"

#include <QList>

#include <functional>

class QScrollBar;
class TControlList;

// The state of a row as it is drawn.
enum TOwnerDrawStateFlag : uint16_t { odSelected = 1, odFocused = 0x10, odHotLight = 0x200 };
using TOwnerDrawState = uint16_t;

// Highlights of the hot (under the mouse), selected and focused (selected while the list has
// the keyboard focus) row: their colour laid over the row at an alpha of 0 to 255.
struct TControlListSelectionOptions
{
    TColor HotColor = clHighlight, SelectedColor = clHighlight, FocusedColor = clHighlight;
    uint8_t HotColorAlpha = 50, SelectedColorAlpha = 70, FocusedColorAlpha = 80;
};

enum class TControlListButtonStyle { cbsButton, cbsToolButton };
enum class TControlListButtonState { Normal, Hot, Pressed };

// A button in a row template: drawn in every row, hot and pressed per row; its click runs while
// the list's hot row is the row it was clicked in.
class TControlListButton : public TCustomControl
{
public:
    TControlListButton(TComponent *AOwner, QWidget *AParent);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TControlListButtonStyle Style() const { return FStyle; }
    void SetStyle(TControlListButtonStyle Value);
    TFont Font;
    std::function<void(TControlListButton *Sender)> OnClick;

    // The look it is drawn with in the row being painted; set by the list.
    TControlListButtonState DrawState() const { return FDrawState; }
    void SetDrawState(TControlListButtonState Value) { FDrawState = Value; }

    QString ClassName() const override { return QStringLiteral("TControlListButton"); }

protected:
    void Paint() override;

private:
    QString FCaption;
    TControlListButtonStyle FStyle = TControlListButtonStyle::cbsButton;
    TControlListButtonState FDrawState = TControlListButtonState::Normal;
};

class TControlList : public TCustomControl
{
public:
    TControlList(TComponent *AOwner, QWidget *AParent);

    // The row template: controls made with this as their parent are drawn into every row.
    QWidget *ItemTemplate() const { return FTemplate; }

    int32_t ItemCount() const { return FItemCount; }
    void SetItemCount(int32_t Value);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t Value);
    const TMargins &ItemMargins() const { return FItemMargins; }
    void SetItemMargins(const TMargins &Value);
    // The selected row; -1 for none. With several rows chosen it is the current one, where the
    // keyboard is; setting it chooses that row alone.
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t Value);

    // Several rows chosen at once: Ctrl+click and Ctrl+Space add or take out a row, Shift+click
    // and Shift with the moving keys choose the rows from the last row clicked, Ctrl+A all of
    // them; a plain click or move chooses the one row. Off, the selected row is the one chosen.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ItemChosen(int32_t Index) const;
    int32_t ChosenCount() const;
    // The chosen rows, in order.
    QList<int32_t> ChosenItems() const;
    // Chooses exactly these rows (those out of range are ignored); the current row stays.
    void SetChosenItems(const QList<int32_t> &Rows);
    void ChooseAll();
    // The row under the mouse; -1 for none.
    int32_t HotItemIndex() const { return FHotItemIndex; }
    const TControlListSelectionOptions &ItemSelectionOptions() const { return FSelection; }
    void SetItemSelectionOptions(const TControlListSelectionOptions &Value);
    bool BorderStyleSingle() const { return FBorder; }
    void SetBorderStyleSingle(bool Value);

    std::function<void(TControlList *Sender, int32_t AIndex, TCanvas &ACanvas, const TRect &ARect, TOwnerDrawState AState)>
        OnBeforeDrawItem;
    std::function<void(TControlList *Sender)> OnItemClick;
    // The user moved the current row (a key, a press on a row); not raised for SetItemIndex.
    std::function<void(TControlList *Sender)> OnItemIndexChange;
    // The chosen rows changed, by the user or in code.
    std::function<void(TControlList *Sender)> OnChosenChange;
    // The user asked for the rows' menu: a right click (At in the list), the Menu key or
    // Shift+F10 (At at the current row). A right click on a row not chosen chooses it first.
    std::function<void(TControlList *Sender, const QPoint &At)> OnContextPopup;
    using TMouseWheelEvent = std::function<void(TControlList *Sender, Qt::KeyboardModifiers Shift, const QPoint &MousePos, bool &Handled)>;
    TMouseWheelEvent OnMouseWheelDown, OnMouseWheelUp;

    // The row's rectangle in the list, item margins applied; empty for a row out of range.
    TRect ItemRect(int32_t Index) const;
    // The row at a point of the list; -1 where there is none.
    int32_t ItemAtPos(const QPoint &At) const;
    // Scrolls the least that shows the whole row.
    void ScrollToItem(int32_t Index);
    // The first pixel row of the rows shown: the vertical scroll position.
    int32_t ScrollPosition() const;
    QScrollBar *VertScrollBar() const { return FScrollBar; }
    // The rows painted by the last paint (for tests and benchmarks).
    int32_t RowsPaintedLast() const { return FRowsPaintedLast; }
    // What a row shows, in words: the captions of the row template's labels once the
    // before-draw-item event has filled them for the row, joined by ", ".
    QString ItemText(int32_t Index);
    // Over a row, the hint of the row template's control under the pointer, as the
    // before-draw-item event filled it for that row; the list's own hint elsewhere.
    QString HintAt(const QPoint &At) override;
    // The row button the keyboard is on in the current row; null when it is on the row itself.
    // A list without a row click starts on its first row button. Right moves onto the button,
    // Left back to the row; Space or Enter presses what the keyboard is on.
    TControlListButton *KeyButton() const;
    // Presses what the keyboard is on in the current row: its button (with the row as the hot
    // row, as a click there would), else the row.
    void ActivateCurrent();

    QString ClassName() const override { return QStringLiteral("TControlList"); }
    TAccessibleDescription Describe() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;

private:
    void PaintRow(QPainter &Painter, TCanvas &Canvas, int32_t Index);
    // Fills the row template for a row, as for drawing it, without drawing.
    void FillTemplate(int32_t Index);
    void UpdateScrollRange();
    void LayoutTemplate();
    int32_t RowWidth() const;
    int32_t VisibleRowCount() const;
    TControlListButton *ButtonAt(int32_t Row, const QPoint &At) const;
    void SetHot(int32_t Row, TControlListButton *Button);
    void UpdateRow(int32_t Index);
    TControlListButton *FirstButton() const;
    void PaintFocus(QPainter &Painter);
    // SetItemIndex as the user's doing: raises OnItemIndexChange when the row changed.
    void MoveItemIndex(int32_t Value, bool KeepChoice = false);
    // The current row alone, the choice untouched.
    void SetCurrent(int32_t Value);
    // The user's choice by the mouse or the keys: a plain move, one with Ctrl, or with Shift.
    void ChooseByUser(int32_t Row, Qt::KeyboardModifiers Modifiers, bool Toggle);
    void SetChosenRange(int32_t From, int32_t To, bool Add);
    void ChosenChanged();
    void PopupAt(const QPoint &At);

    QWidget *FTemplate;
    QScrollBar *FScrollBar;
    int32_t FItemCount = 0, FItemHeight = 70, FItemIndex = -1, FHotItemIndex = -1;
    TMargins FItemMargins{0, 0, 0, 0};
    TControlListSelectionOptions FSelection;
    bool FBorder = false;
    TControlListButton *FHotButton = nullptr, *FPressedButton = nullptr;
    bool FKeyOnButton = false; // the keyboard is on the current row's first button
    int32_t FPressedRow = -1;
    int32_t FRowsPaintedLast = 0;
    bool FMultiSelect = false;
    QList<bool> FChosen; // per row, while several may be chosen
    int32_t FChosenCount = 0;
    int32_t FAnchor = -1;    // where Shift chooses from
    bool FPlainPress = true; // the last press had neither Ctrl nor Shift
};
