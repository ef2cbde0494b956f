// How the main window fits any size: the menu bar's parts in as many rows as the width asks
// for, the least size at which every part stays usable, and the details panel's width.

#include "Pakvista.MainForm.h"

#include <algorithm>

namespace {

// At the least between the menu buttons and what stands right of them on their row.
constexpr int32_t MenuGap = 8;
// What the details panel keeps for its sections below its picture and name, at the least: two
// section handles, enough to open one and scroll.
constexpr int32_t PropertiesRoom = 90;

// The width a part takes in a row, its margins included.
int32_t RoomOf(const TControl *Part) { return Part->Margins().Left + Part->width() + Part->Margins().Right; }

} // namespace

QList<TForm1::TMenuPlace> TForm1::MenuBarPlaces(int32_t Width, int32_t &Rows) const
{
    QList<TMenuPlace> Places;
    int32_t Row = 0, Left = 0, Right = Width;
    auto Place = [&](const TControl *Part, int32_t X) {
        const TMargins &M = Part->Margins();
        Places.append({const_cast<TControl *>(Part), QRect(X + M.Left, Row * MenuRowHeight + M.Top, Part->width(),
                                                           std::max(0, MenuRowHeight - M.Top - M.Bottom))});
    };
    for (const TControl *Part : {static_cast<TControl *>(Label3), static_cast<TControl *>(CButton6),
                                 static_cast<TControl *>(CButton8), static_cast<TControl *>(CButton7)}) {
        if (Left > 0 && Left + RoomOf(Part) > Width) {
            ++Row;
            Left = 0;
        }
        Place(Part, Left);
        Left += RoomOf(Part);
    }
    Left += MenuGap;
    for (const TControl *Part : {static_cast<TControl *>(Search_Filter), static_cast<TControl *>(Count_Info),
                                 static_cast<TControl *>(Sort_Order), static_cast<TControl *>(Filter_HideFrameworks)}) {
        if (Right - RoomOf(Part) < Left) {
            ++Row;
            Left = 0;
            Right = Width;
        }
        Right -= RoomOf(Part);
        Place(Part, Right);
    }
    Rows = Row + 1;
    return Places;
}

void TForm1::LayoutMenuBar()
{
    int32_t Rows = 1;
    for (const TMenuPlace &Place : MenuBarPlaces(CPanel2->width(), Rows))
        if (Place.Part->geometry() != Place.Bounds)
            Place.Part->setGeometry(Place.Bounds);
    // The bar grows by a row for each; what stands below it moves down.
    if (const int32_t Height = Rows * MenuRowHeight; CPanel2->height() != Height)
        CPanel2->resize(CPanel2->width(), Height);
}

void TForm1::SetSizeLimits()
{
    // Wide enough for the widest row the menu bar wraps to (the buttons, or the search box with
    // the count and the filter) and for the details panel beside the list, each at their least.
    int32_t Buttons = 0, RightGroup = 0;
    for (const TControl *Part : {static_cast<TControl *>(Label3), static_cast<TControl *>(CButton6),
                                 static_cast<TControl *>(CButton8), static_cast<TControl *>(CButton7)})
        Buttons += RoomOf(Part);
    for (const TControl *Part : {static_cast<TControl *>(Search_Filter), static_cast<TControl *>(Count_Info),
                                 static_cast<TControl *>(Sort_Order), static_cast<TControl *>(Filter_HideFrameworks)})
        RightGroup += RoomOf(Part);
    const int32_t MenuWidth = std::max(Buttons, RightGroup);
    const int32_t Panels =
        Splitter1->MinSize() + Splitter1->width() + Splitter1->MinRestSize() + CPanel4->Margins().Left + CPanel4->Margins().Right;
    const QRect Menu = CPanel2->geometry();
    const int32_t Width = std::max(Menu.left() + MenuWidth + (ClientArea()->width() - Menu.right() - 1), Panels);

    // Tall enough for the menu bar's rows at that width, then one row of the list, or the
    // details panel's picture and name with room for its sections below.
    int32_t Rows = 1;
    MenuBarPlaces(MenuWidth, Rows);
    const int32_t Above = CPanel1->mapTo(this, QPoint(0, 0)).y() - CPanel2->height() + Rows * MenuRowHeight;
    const int32_t ListRoom = CPanel1->height() - PackageList->height();
    const TMargins &NameMargins = Pkg_Name->Margins();
    const int32_t Header = Pkg_Image->height() + NameMargins.Top + Pkg_Name->height() + NameMargins.Bottom;
    const int32_t Below = std::max(PackageList->ItemHeight() + ListRoom, Header + PropertiesRoom);
    setMinimumSize(Width + (width() - ClientArea()->width()), Above + Below + (height() - ClientArea()->geometry().bottom() - 1));
}

void TForm1::Resized()
{
    FXForm::Resized();
    FitDetailsPanel();
}

void TForm1::SetDetailsWidth(int32_t Value)
{
    FDetailsWidth = std::max(Value, Splitter1->MinSize());
    FitDetailsPanel();
}

void TForm1::TakeDetailsWidth()
{
    if (FFittingDetails || ViewBox->width() == FFittedDetailsWidth)
        return;
    FDetailsWidth = ViewBox->width();
    FitDetailsPanel();
    FDetailsWidth = ViewBox->width();
}

void TForm1::FitDetailsPanel()
{
    // The details panel never takes the room the list needs, and takes back its width when the
    // window grows again (maximised after it was small).
    const int32_t Widest =
        CPanel1->width() - Splitter1->width() - Splitter1->MinRestSize() - CPanel4->Margins().Left - CPanel4->Margins().Right;
    const int32_t Width = std::max(std::min(FDetailsWidth, Widest), Splitter1->MinSize());
    FFittedDetailsWidth = Width;
    if (ViewBox->width() == Width)
        return;
    FFittingDetails = true;
    ViewBox->resize(Width, ViewBox->height());
    FFittingDetails = false;
}
