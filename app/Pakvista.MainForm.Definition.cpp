// The main window's parts and their settings, as the window is defined: what a form designer
// would store, written out in code. Places and sizes are the design's; aligned parts are then
// laid out by the toolkit.

#include "Pakvista.Assets.h"
#include "Pakvista.Looks.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.Settings.h"
#include "Toolkit.Application.h"

#include <QTimer>

namespace {

// The design's client area. Other places derive from it: the header and menu are ClientWidth - 6 =
// 978 wide, the progress bar is ClientWidth - 10 = 974, and CPanel1 starts at 140 with a height of
// 661 - 140 = 521.
constexpr int32_t ClientWidth = 984, ClientHeight = 661;
// HeaderHeight is both the header's height and the logo's side. The History button is centred in
// it at (60 - 22) / 2 = 19. ProgressHeight is shared by the progress bar and the Cancel button
// inside it.
constexpr int32_t HeaderHeight = 60, ProgressHeight = 20, CancelWidth = 80;
// At design, the details panel is 278 wide, the splitter stands at x = 278, and the list's panel
// starts at 278 + 5 = 283.
constexpr int32_t DetailsWidth = 278, SplitterWidth = 5, SplitterMinSize = 200;
// DetailsColor fills ViewBox and PropertiesColor the scroll box of sections. The Pen colours of
// CloseButtonColors and TaskButtonColors equal these, so each button's frame matches the panel it
// sits on.
constexpr TColor DetailsColor = 0xE1E1E1, PropertiesColor = 0xDCDCDC;
// The package row template is built 708 wide. Its two row buttons are placed from that right edge,
// at 708 - 34 = 674 and 640.
constexpr int32_t RowHeight = 70, RowTemplateWidth = 708;
constexpr int32_t ApplicationRowHeight = 125, ApplicationListHeight = 150, ApplicationTemplateWidth = 260;
constexpr int32_t SectionHandle = 35, SectionRoundness = 20;
constexpr double SectionAnimationSpeed = 3.5;
// CompactBoxRoom is 90. It is the Compact check box's width of 78, plus its 8-pixel gap from the
// section's right edge, plus 4. Label1 uses it as its right margin.
constexpr int32_t CompactBoxRoom = 8 + 78 + 4;
constexpr int32_t CountWidth = 100, FilterWidth = 130, SortWidth = 44;
constexpr int32_t NoMatchTop = 40; // where the line of an empty search stands in the list's place
constexpr char16_t BackGlyph = 0xE72B; // the icon font's arrow to the left

// Gives the four margins in left, top, right, bottom order.
TMargins MarginsOf(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }

// Places a control where the design has it, then aligns it; aligned controls keep the order of
// their design places.
void Place(TControl *Control, int32_t Left, int32_t Top, int32_t Width, int32_t Height, TAlign Align = TAlign::alNone)
{
    // The geometry is set before the alignment, because the toolkit orders aligned siblings by
    // their place. The rising tops given by NewPropertyLabel, NewLinkBox and NewSection therefore
    // decide the order of alTop parts.
    Control->setGeometry(Left, Top, Width, Height);
    Control->SetAlign(Align);
}

void WithMargins(TControl *Control, const TMargins &Margins)
{
    // Margins only count in alignment while AlignWithMargins is on, so both are always set
    // together.
    Control->SetMargins(Margins);
    Control->SetAlignWithMargins(true);
}

} // namespace

// The order of calls matters. The header and menu come first because the search box and buttons
// made there are named by SetTabOrder. CreateChosenBar needs PackageList, which it makes
// multi-select and hooks. SetTabOrder runs only once every control it links exists.
void TForm1::CreateParts()
{
    Name = QStringLiteral("Form1");
    SetCaption(QStringLiteral("Pakvista"));
    SetFont(FontOf("Segoe UI", 12));
    SetClientSize(ClientWidth, ClientHeight);
    setWindowIcon(ProgramIcon());
    CreateHeaderAndMenu();

    // The progress bar's design top of 110 is below the header (top 5) and the menu row (top 75),
    // so alTop stacks it third. It stays hidden until a task shows it.
    Item_Working = new CProgress(this, ClientArea());
    Place(Item_Working, 5, 110, ClientWidth - 10, ProgressHeight, TAlign::alTop);
    WithMargins(Item_Working, MarginsOf(5, 0, 5, 0));
    Item_Working->hide();
    Item_Working->SetTrueTransparency(true);
    Item_Working->SetAccentColor(CAccentColor::AccentAdjust);
    Item_Working->SetPresets(CProgressPreset::cprNone);
    CProgressText &Overlay = Item_Working->TextOverlay();
    Overlay.SetEnabled(true);
    Overlay.SetCaptionText(QStringLiteral("Loading Extended Package Information..."));
    Overlay.SetFontName(QStringLiteral("Segoe UI"));
    Overlay.SetFontSize(8);
    Overlay.SetFontColor(clBlack);
    Overlay.SetTextWidthLimit(-2);
    Overlay.SetFitToText(false);
    // The overlay's caption carries the percentage, read against the 0 to 100 range set below.
    Overlay.SetIncludePercent(true);
    Item_Working->ProgressbarOptions().BorderRadius = 6;
    Item_Working->ProgressbarOptions().BorderColor = clBtnFace;
    Item_Working->Colors().Foreground = 0x134DEC;
    Item_Working->Colors().Background = clWhite;
    Item_Working->Colors().FormSyncedColor = true;
    Item_Working->AnimateProgress().SetEnable(true);
    Item_Working->AnimateProgress().FadeSizing = 100;
    Item_Working->AnimateProgress().SetTimerAnimateSpeed(1);
    Item_Working->AnimateProgress().AnimateIncSpeed = 10;
    Item_Working->AnimateProgress().AnimationSelector = CProgressAnimTypes::atyFade;
    Item_Working->Animations().Animations = false;
    // With Min 0 and Max 100, the position is the percentage itself.
    Item_Working->SetMin(0);
    Item_Working->SetMax(100);
    Item_Working->SetPosition(0);
    // At the bar's right end while a request to PowerShell runs.
    Cancel_Request = StandardButton(this, Item_Working, QStringLiteral("Cancel"), CancelWidth, ProgressHeight);
    Cancel_Request->SetButtonIcon(CButtonIcon::cicNone);
    Cancel_Request->UnderLine().SetEnable(false);
    SetButtonColors(Cancel_Request, MenuButtonColors);
    // At design, Cancel_Request's left is 974 - 80 = 894. The top and right anchors keep it at the
    // bar's right end as the window widens.
    Cancel_Request->setGeometry(Item_Working->width() - CancelWidth, 0, CancelWidth, ProgressHeight);
    Cancel_Request->SetAnchors(akTop | akRight);
    Cancel_Request->hide();
    Cancel_Request->OnClick = [this](CButton *Sender) { Cancel_RequestClick(Sender); };

    CPanel1 = new CPanel(this, ClientArea());
    // CPanel1 is aligned to the client and takes all the room below the bar. Within it, ViewBox
    // (alLeft) and CPanel4 (alClient) split the width at the splitter.
    Place(CPanel1, 0, 140, ClientWidth, ClientHeight - 140, TAlign::alClient);
    ViewBox = new CPanel(this, CPanel1);
    ViewBox->Tag = 1;
    ViewBox->SetColor(DetailsColor);
    Place(ViewBox, 0, 0, DetailsWidth, CPanel1->height(), TAlign::alLeft);
    ViewBox->hide();
    // Both widths start at the design width, before any resize of ViewBox calls TakeDetailsWidth.
    FDetailsWidth = FFittedDetailsWidth = DetailsWidth;
    ViewBox->OnResize = [this](CPanel *) { TakeDetailsWidth(); };
    Splitter1 = new TSplitter(this, CPanel1);
    Splitter1->setGeometry(DetailsWidth, 0, SplitterWidth, CPanel1->height());
    Splitter1->SetBeveled(true);
    Splitter1->SetMinSize(SplitterMinSize);
    Splitter1->SetMinRestSize(ListMinWidth);
    // The splitter resizes ViewBox only. It is passed SplitterMinSize as its minimum size and
    // ListMinWidth as the room it must leave the rest.
    Splitter1->SetResizeControl(ViewBox);
    CPanel1->OnResize = [this](CPanel *) { FitDetailsPanel(); };
    CPanel4 = new CPanel(this, CPanel1);
    Place(CPanel4, DetailsWidth + SplitterWidth, 0, RowTemplateWidth, CPanel1->height(), TAlign::alClient);
    WithMargins(CPanel4, TMargins());
    CreatePackageList();
    CreateChosenBar();
    CreateListNote();
    CreateDetailsPanel();
    // Task_Word is created after CPanel4, so as a later sibling it is drawn above the list's
    // panel.
    Task_Word = new TTaskWord(this, CPanel1);
    Task_Word->SetFont(FontOf("Segoe UI", 13));

    // NoMatch_Info is a child of CPanel4 created after the list, so it draws over the list's area.
    // It is not aligned. Its anchors keep it across the panel's width at NoMatchTop as the panel
    // resizes.
    NoMatch_Info = new TLabel(this, CPanel4);
    NoMatch_Info->SetAutoSize(false);
    NoMatch_Info->SetFont(FontOf("Segoe UI", 16));
    NoMatch_Info->CenterText = true;
    NoMatch_Info->SetWordWrap(true);
    NoMatch_Info->ShowAccelChar = false;
    NoMatch_Info->Tag = DimmedLabelTag;
    NoMatch_Info->setGeometry(0, NoMatchTop, CPanel4->width(), 60);
    NoMatch_Info->SetAnchors(akLeft | akTop | akRight);
    NoMatch_Info->hide();

    // Default_Picture is never shown here; only its picture is loaded.
    Default_Picture = new CImage(this, ClientArea());
    Default_Picture->hide();
    Default_Picture->SetDrawMode(TDrawMode::Fit);
    Default_Picture->SetPicture(LoadAssetPicture(QStringLiteral("default-package.png")));

    SaveDialog1 = new TSaveDialog(this);
    // The filter lists three "description|pattern" pairs in the order they are offered: text, all
    // files, then CSV.
    SaveDialog1->Filter = QStringLiteral("Text Files|*.txt|All Files|*|CSV Files (the packages listed)|*.csv");
    SetTabOrder();
    SetSizeLimits();
}

// Qt's setTabOrder(A, B) moves B to follow A. Linking each neighbouring pair in turn builds one
// chain, and later calls splice single controls into it.
void TForm1::SetTabOrder()
{
    // As the eye reads: the search, the list, the details panel from top to bottom, then the
    // menu. The keyboard starts in the list until the search can take it.
    const QList<QWidget *> Order = {Search_Filter,    PackageList,
                                    Chosen_Uninstall, Chosen_Clear,
                                    CButton1,         CMinimisePanel1,
                                    CMinimisePanel4,  CMinimisePanel5,
                                    CMinimisePanel2,  Pkg_MiniSize,
                                    Pkg_Exec,         CMinimisePanel3,
                                    CButton2,         CButton3,
                                    CButton5,         CButton9,
                                    CButton4,         CButton6,
                                    CButton8,         CButton7,
                                    Sort_Order,       Filter_HideFrameworks,
                                    History_Open};
    // This loop starts at 1, so N controls give N - 1 links.
    for (qsizetype I = 1; I < Order.size(); ++I)
        QWidget::setTabOrder(Order[I - 1], Order[I]);
    // Reset among the tasks, before Uninstall.
    QWidget::setTabOrder(CButton9, Task_Reset);
    QWidget::setTabOrder(Task_Reset, CButton4);
    // Back, while shown, before the close button.
    QWidget::setTabOrder(Chosen_Clear, Pkg_Back);
    QWidget::setTabOrder(Pkg_Back, CButton1);
    // Focus starts in the list, as the comment above says.
    PackageList->setFocus(Qt::OtherFocusReason);
}

void TForm1::CreateHeaderAndMenu()
{
    CPanel3 = new CPanel(this, ClientArea());
    CPanel3->Tag = 1;
    // The header is aligned to the top with 3, 5, 3, 5 margins, so its 60 pixels sit 5 below the
    // client's top edge.
    Place(CPanel3, 3, 5, ClientWidth - 6, HeaderHeight, TAlign::alTop);
    WithMargins(CPanel3, MarginsOf(3, 5, 3, 5));
    CImage2 = new CImage(this, CPanel3);
    Place(CImage2, 0, 0, HeaderHeight, HeaderHeight, TAlign::alLeft);
    CImage2->SetPicture(LoadAssetPicture(QStringLiteral("logo-64.png")));
    Label5 = new TLabel(this, CPanel3);
    Label5->SetCaption(QStringLiteral("Pakvista"));
    Label5->SetFont(FontOf("Segoe UI", 24, fsBold));
    Label5->SetLayout(TTextLayout::tlCenter);
    Place(Label5, 70, 5, Label5->width(), 50, TAlign::alLeft);
    History_Open = StandardButton(this, CPanel3, QStringLiteral("History"), 110, 22);
    History_Open->SetButtonIcon(CButtonIcon::cicNone);
    History_Open->UnderLine().SetEnable(false);
    SetButtonColors(History_Open, MenuButtonColors);
    History_Open->SetHint(QStringLiteral("What was removed, exported and launched"));
    // The History button is not aligned. Its left is 978 - 110 - 8 = 860, 8 pixels in from the
    // header's right edge. The top and right anchors keep it there as the header widens.
    Place(History_Open, ClientWidth - 6 - 110 - 8, (HeaderHeight - 22) / 2, 110, 22);
    History_Open->SetAnchors(akTop | akRight);
    History_Open->OnClick = [this](CButton *Sender) { History_OpenClick(Sender); };
    WithMargins(Label5, MarginsOf(3, 5, 3, 5));

    CPanel2 = new CPanel(this, ClientArea());
    CPanel2->Tag = 1;
    Place(CPanel2, 3, 75, ClientWidth - 6, MenuRowHeight, TAlign::alTop);
    WithMargins(CPanel2, MarginsOf(3, 5, 3, 5));
    Label3 = new TLabel(this, CPanel2);
    Label3->SetCaption(QStringLiteral("Menu"));
    Label3->SetFont(FontOf("Segoe UI", 16, fsBold));
    Label3->SetLayout(TTextLayout::tlCenter);
    Place(Label3, 3, 3, Label3->width(), 22);
    WithMargins(Label3, TMargins());
    CButton6 = StandardButton(this, CPanel2, QStringLiteral("Reload"), 110, 22);
    CButton8 = StandardButton(this, CPanel2, QStringLiteral("Export Package List"), 176, 22);
    CButton7 = StandardButton(this, CPanel2, QStringLiteral("About"), 110, 22);
    // The three menu buttons stand in a row from x = 60 with 6-pixel gaps: Reload at 60 to 170,
    // Export at 176 to 352 and About at 358 to 468.
    int32_t Left = 60;
    for (CButton *Button : {CButton6, CButton8, CButton7}) {
        Button->SetButtonIcon(CButtonIcon::cicNone);
        Button->UnderLine().SetEnable(false);
        SetButtonColors(Button, MenuButtonColors);
        Place(Button, Left, 3, Button->width(), 22);
        WithMargins(Button, TMargins());
        Left += Button->width() + 6;
    }
    CButton6->OnClick = [this](CButton *Sender) { CButton6Click(Sender); };
    CButton8->OnClick = [this](CButton *Sender) { CButton8Click(Sender); };
    CButton7->OnClick = [this](CButton *Sender) { CButton7Click(Sender); };

    Search_Filter = new TSearchBox(this, CPanel2);
    Search_Filter->SetFont(FontOf("Segoe UI", 13));
    Search_Filter->SetTextHint(QStringLiteral("Search for"));
    // The search box is 212 wide, ending 2 pixels short of the menu row's design right edge.
    Place(Search_Filter, CPanel2->width() - 214, 2, 212, 24);
    WithMargins(Search_Filter, MarginsOf(2, 2, 2, 2));
    Search_Filter->OnChange = [this](TSearchBox *Sender) { Search_FilterChange(Sender); };
    Search_Filter->OnKeyDown = [this](TSearchBox *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled) {
        Search_FilterKeyDown(Sender, Key, Shift, Handled);
    };

    // Left of the search: how many packages the list shows, and the filter of kinds.
    Count_Info = new TLabel(this, CPanel2);
    Count_Info->SetAutoSize(false);
    Count_Info->SetFont(FontOf("Segoe UI", 13));
    Count_Info->SetLayout(TTextLayout::tlCenter);
    Count_Info->RightText = true;
    Count_Info->ShowAccelChar = false;
    // These design places run right to left from the search box: the count, then the filter box,
    // with Sort_Order on the same spot left of the count. LayoutMenuBar decides the places the
    // user sees.
    Place(Count_Info, Search_Filter->x() - CountWidth, 2, CountWidth, 24);
    WithMargins(Count_Info, MarginsOf(2, 2, 6, 2));
    Filter_HideFrameworks = new TCheckBox(this, CPanel2);
    Filter_HideFrameworks->SetCaption(QStringLiteral("Hide frameworks"));
    Filter_HideFrameworks->SetHint(QStringLiteral("Hide frameworks and resource packages"));
    Filter_HideFrameworks->SetFont(FontOf("Segoe UI", 13));
    Place(Filter_HideFrameworks, Count_Info->x() - FilterWidth, 5, FilterWidth, 18);
    WithMargins(Filter_HideFrameworks, MarginsOf(2, 5, 2, 5));
    // The saved state is set before OnClick is assigned, so setting it cannot run
    // Filter_HideFrameworksClick.
    Filter_HideFrameworks->SetChecked(LoadHideFrameworks());
    Filter_HideFrameworks->OnClick = [this](TCheckBox *Sender) { Filter_HideFrameworksClick(Sender); };
    // The order is loaded first because Sort_Order's caption and hint are made from it.
    FSortOrder = LoadSortOrder();
    Sort_Order = StandardButton(this, CPanel2, SortCaption(FSortOrder), SortWidth, 22);
    Sort_Order->SetButtonIcon(CButtonIcon::cicNone);
    Sort_Order->UnderLine().SetEnable(false);
    SetButtonColors(Sort_Order, MenuButtonColors);
    Sort_Order->SetHint(SortHint(FSortOrder));
    Sort_Order->SetFont(FontOf("Segoe UI", 13));
    Place(Sort_Order, Count_Info->x() - SortWidth, 3, SortWidth, 22);
    WithMargins(Sort_Order, MarginsOf(2, 3, 0, 3));
    Sort_Order->OnClick = [this](CButton *Sender) { Sort_OrderClick(Sender); };
    // Its parts stand in rows that fit the width (LayoutMenuBar).
    CPanel2->OnResize = [this](CPanel *) { LayoutMenuBar(); };
    // This first call places the menu row's parts before any resize of CPanel2 calls
    // LayoutMenuBar.
    LayoutMenuBar();
}

void TForm1::CreatePackageList()
{
    PackageList = new TControlList(this, CPanel4);
    Place(PackageList, 0, 0, RowTemplateWidth, CPanel4->height(), TAlign::alClient);
    PackageList->SetBorderStyleSingle(false);
    PackageList->SetItemMargins(MarginsOf(0, 0, 0, 0));
    PackageList->SetItemHeight(RowHeight);
    // The row highlight deepens from hover (50) to chosen (70) to focused (80).
    TControlListSelectionOptions Selection;
    Selection.HotColorAlpha = 50;
    Selection.SelectedColorAlpha = 70;
    Selection.FocusedColorAlpha = 80;
    PackageList->SetItemSelectionOptions(Selection);
    PackageList->OnBeforeDrawItem = [this](TControlList *Sender, int32_t AIndex, TCanvas &ACanvas, const TRect &ARect, TOwnerDrawState AState) {
        PackageListBeforeDrawItem(Sender, AIndex, ACanvas, ARect, AState);
    };
    PackageList->OnItemClick = [this](TControlList *Sender) { PackageListItemClick(Sender); };
    PackageList->OnItemIndexChange = [this](TControlList *Sender) { PackageListItemIndexChange(Sender); };
    // The timer is single-shot, so each start gives at most one FollowCurrentRow. That call is
    // routed through Dispatch.
    FFollowTimer = new QTimer(this);
    FFollowTimer->setSingleShot(true);
    QObject::connect(FFollowTimer, &QTimer::timeout, this, [this] { Dispatch([this] { FollowCurrentRow(); }); });

    // The row template, in drawing order.
    QWidget *Row = PackageList->ItemTemplate();
    Row->resize(RowTemplateWidth, RowHeight);
    Image1 = new CImage(this, Row);
    Image1->setGeometry(5, 5, 60, 60);
    Image1->SetDrawMode(TDrawMode::Stretch);
    // A 10-by-10 tile of black at alpha 200 is stretched over Image1's 60-by-60 square, which is
    // the same square PackDraw_Logo takes later. The logo is created after it, so it is drawn on
    // top of the tile.
    QImage Tile(10, 10, QImage::Format_ARGB32);
    Tile.fill(QColor(0, 0, 0, 200));
    Image1->SetPicture(PngFromImage(Tile));
    PackDraw_Info = new TLabel(this, Row);
    PackDraw_Info->SetAutoSize(false);
    // The info text starts below the name line at y = 25. It is anchored on all sides, so it grows
    // with the row, wraps, and ends in an ellipsis when it runs out of room.
    PackDraw_Info->setGeometry(75, 25, 562, 38);
    PackDraw_Info->SetAnchors(akLeft | akTop | akRight | akBottom);
    PackDraw_Info->SetFont(Font());
    PackDraw_Info->SetWordWrap(true);
    PackDraw_Info->EllipsisPosition = TEllipsisPosition::epEndEllipsis;
    PackDraw_Info->ShowAccelChar = false;
    PackDraw_Info->SetTransparent(true);
    PackDraw_Name = new TLabel(this, Row);
    PackDraw_Name->move(75, 6);
    PackDraw_Name->SetFont(FontOf("Tahoma", 11, fsBold));
    PackDraw_Name->SetTransparent(true);
    // Beside the name, on its line: the name the package shows, then its tags. Placed for each
    // row, after the name it follows.
    PackDraw_Friendly = new TLabel(this, Row);
    PackDraw_Friendly->move(75, 6);
    PackDraw_Friendly->SetFont(FontOf("Tahoma", 11));
    PackDraw_Friendly->SetTransparent(true);
    PackDraw_Friendly->ShowAccelChar = false;
    PackDraw_Friendly->Tag = DimmedLabelTag;
    PackDraw_Tags = new TPackageTags(this, Row);
    PackDraw_Tags->move(75, 5);
    PackDraw_Tags->SetFont(FontOf("Segoe UI", 10));
    ControlListButton1 = new TControlListButton(this, Row);
    ControlListButton2 = new TControlListButton(this, Row);
    // The row buttons are placed right to left. ControlListButton1 gets the larger left, so under
    // alRight it is the rightmost. Their 20-pixel top and bottom margins leave 70 - 40 = 30, the
    // buttons' height.
    int32_t Left = RowTemplateWidth - 34;
    for (TControlListButton *Button : {ControlListButton1, ControlListButton2}) {
        Button->SetStyle(TControlListButtonStyle::cbsToolButton);
        Place(Button, Left, 20, 30, 30, TAlign::alRight);
        WithMargins(Button, MarginsOf(2, 20, 2, 20));
        Left -= 34;
    }
    PackDraw_Logo = new CImage(this, Row);
    Place(PackDraw_Logo, 5, 5, 60, 60, TAlign::alLeft);
    WithMargins(PackDraw_Logo, MarginsOf(5, 5, 5, 5));
    PackDraw_Logo->SetDrawMode(TDrawMode::Stretch);
}

CPanel *TForm1::NewLinkBox(CMinimisePanel *Section)
{
    // NewLinkBox makes an empty box that grows with its contents. Its design top of 100 + 30 times
    // the section's child count lies below every part already in the section, so alTop shows it
    // after them. Its height of 0 is a start, since auto-size fits it to the links added later.
    auto *Box = new CPanel(this, Section);
    Box->SetParentColor(true);
    Place(Box, 3, 100 + 30 * Section->children().size(), Section->width() - 6, 0, TAlign::alTop);
    WithMargins(Box, MarginsOf(3, 0, 3, 2));
    Box->SetAutoSize(true);
    return Box;
}

TLabel *TForm1::NewLinkLine(CPanel *Box, const QString &Text)
{
    // NewLinkLine adds a wrapping line of text at the bottom of Box. The top is worked out as in
    // NewLinkBox but from Box's children, so lines and links stand in the order they are added.
    auto *Line = new TLabel(this, Box);
    Line->SetCaption(Text);
    Line->SetFont(FontOf("Segoe UI", 15));
    Line->SetWordWrap(true);
    Place(Line, 0, 100 + 30 * Box->children().size(), Box->width(), 20, TAlign::alTop);
    WithMargins(Line, MarginsOf(6, 1, 3, 1));
    Line->show();
    return Line;
}

TLinkLabel *TForm1::NewLink(CPanel *Box, const QString &Text)
{
    // NewLink adds an underlined, wrapping link at the bottom of Box, ordered among Box's lines
    // and links as NewLinkLine orders them.
    auto *Link = new TLinkLabel(this, Box);
    Link->SetCaption(Text);
    TFont Face = FontOf("Segoe UI", 15, fsUnderline);
    Link->SetFont(Face);
    Link->SetWordWrap(true);
    Place(Link, 0, 100 + 30 * Box->children().size(), Box->width(), 20, TAlign::alTop);
    WithMargins(Link, MarginsOf(6, 1, 3, 1));
    Link->show();
    return Link;
}

CMinimisePanel *TForm1::NewSection(const QString &HandleText, const QString &IconName, TLabel *&Heading)
{
    // Each section gets a design top of 1000 times the container's child count plus one, above any
    // earlier section's, so alTop stacks the sections in creation order. Heading is returned
    // through the reference.
    QWidget *Sections = PropsContainer->Client();
    auto *Section = new CMinimisePanel(this, Sections);
    Place(Section, 0, 1000 * (Sections->children().size() + 1), Sections->width(), 200, TAlign::alTop);
    WithMargins(Section, MarginsOf(0, 3, 0, 3));
    Section->SetHandleText(HandleText);
    Section->SetHandleSize(SectionHandle);
    Section->SetHandleRoundness(SectionRoundness);
    Section->SetAutomaticHandleColor(true);
    Section->SetAccentShadeFill(true);
    Section->SetAutomaticFontColor(true);
    Section->Animation = true;
    Section->SetAnimationSpeed(SectionAnimationSpeed);
    Section->Font = FontOf("Segoe Ui", 13);
    Section->SetIcon(LoadAssetImage(IconName));
    Section->DynamicCursor = true;

    // The heading's top margin of 45 leaves 10 pixels under the 35-pixel handle. It repeats the
    // handle's text inside the section.
    Heading = new TLabel(this, Section);
    Heading->SetCaption(HandleText);
    Heading->SetFont(FontOf("Segoe UI Semibold", 19));
    Heading->SetWordWrap(true);
    Place(Heading, 3, 45, Section->width() - 6, 26, TAlign::alTop);
    WithMargins(Heading, MarginsOf(3, 45, 3, 5));
    return Section;
}

TLabel *TForm1::NewPropertyLabel(CMinimisePanel *Section, const QString &Placeholder)
{
    // NewPropertyLabel adds a wrapping label at the bottom of Section, ordered by the same
    // child-count top as the link boxes. Its caption is only the placeholder until the panel fills
    // it.
    auto *Label = new TLabel(this, Section);
    Label->SetCaption(Placeholder);
    Label->SetFont(FontOf("Segoe UI", 16));
    Label->SetWordWrap(true);
    Place(Label, 3, 100 + 30 * Section->children().size(), Section->width() - 6, 22, TAlign::alTop);
    WithMargins(Label, MarginsOf(3, 2, 3, 2));
    return Label;
}

void TForm1::CreateDetailsPanel()
{
    Pkg_Image = new CImage(this, ViewBox);
    Place(Pkg_Image, 0, 0, DetailsWidth, 80, TAlign::alTop);
    Pkg_Image->SetDrawMode(TDrawMode::Fit);
    Pkg_Image->hide();
    Pkg_Name = new TLabel(this, ViewBox);
    Pkg_Name->SetFont(FontOf("Segoe UI", 24));
    Pkg_Name->SetWordWrap(true);
    Place(Pkg_Name, 3, 85, DetailsWidth - 6, 32, TAlign::alTop);
    WithMargins(Pkg_Name, MarginsOf(3, 5, 3, 5));

    CButton1 = StandardButton(this, ViewBox, QString(), 30, 30);
    CButton1->move(DetailsWidth - 32, 2);
    CButton1->SetAnchors(akTop | akRight);
    CButton1->SetButtonIcon(CButtonIcon::cicNo);
    CButton1->SetFlatButton(true);
    CButton1->SetFlatComplete(true);
    CButton1->SetUseAccentColor(CAccentColor::None);
    CButton1->setCursor(Qt::PointingHandCursor);
    CButton1->UnderLine().SetEnable(false);
    SetButtonColors(CButton1, CloseButtonColors);
    CButton1->SetHint(QStringLiteral("Close"));
    CButton1->OnClick = [this](CButton *Sender) { CButton1Click(Sender); };

    // Its mirror at the top-left corner, while a link was followed.
    Pkg_Back = StandardButton(this, ViewBox, QString(), 30, 30);
    Pkg_Back->move(2, 2);
    Pkg_Back->SetButtonIcon(CButtonIcon::cicSegoeFluent);
    Pkg_Back->SetBSegoeIcon(QString(QChar(BackGlyph)));
    Pkg_Back->SetFlatButton(true);
    Pkg_Back->SetFlatComplete(true);
    Pkg_Back->setCursor(Qt::PointingHandCursor);
    Pkg_Back->UnderLine().SetEnable(false);
    SetButtonColors(Pkg_Back, MenuButtonColors);
    Pkg_Back->hide();
    Pkg_Back->OnClick = [this](CButton *Sender) { Pkg_BackClick(Sender); };

    PropsContainer = new TScrollBox(this, ViewBox);
    Place(PropsContainer, 0, 130, DetailsWidth, 400, TAlign::alClient);
    PropsContainer->SetBorderStyleSingle(false);
    PropsContainer->SetColor(PropertiesColor);
    PropsContainer->OnResize = [this](TScrollBox *Sender) { PropsContainerResize(Sender); };
    // Both raises happen after PropsContainer exists, so these two corner buttons stay above every
    // other part of ViewBox.
    CButton1->raise(); // over the logo
    Pkg_Back->raise();

    // The property labels of the first two sections, with their placeholders (never seen: the
    // panel is filled before it is first shown). The last of each keeps 20 pixels below.
    struct TProperty
    {
        // The pointer-to-member lets one list name which of the form's label fields each new label
        // is stored in.
        TLabel *TForm1::*Label;
        const char *Placeholder;
    };
    auto AddProperties = [this](CMinimisePanel *Section, std::initializer_list<TProperty> Properties) {
        // Each list must hold at least one property, because Last is dereferenced after the loop.
        // Both calls below pass non-empty lists.
        TLabel *Last = nullptr;
        for (const TProperty &Property : Properties)
            Last = this->*Property.Label = NewPropertyLabel(Section, QLatin1String(Property.Placeholder));
        Last->SetMargins(MarginsOf(3, 2, 3, 20));
    };
    CMinimisePanel1 = NewSection(QStringLiteral("Package Information"), QStringLiteral("section-information.png"), Label8);
    AddProperties(CMinimisePanel1, {{&TForm1::Pkg_DisplayName, "Display name:"},
                                    {&TForm1::Pkg_Arhitect, "Arhitecture:"},
                                    {&TForm1::Pkg_Version, "Version:"},
                                    {&TForm1::Pkg_FamilyName, "Family Name:"},
                                    {&TForm1::Pkg_FullName, "Full Name:"},
                                    {&TForm1::Pkg_InstallLocation, "Installation Location"},
                                    {&TForm1::Pkg_Size, "Size:"},
                                    {&TForm1::Pkg_AppData, "App data:"},
                                    {&TForm1::Pkg_InstallDate, "Installed:"},
                                    {&TForm1::Pkg_Status, "Status:"}});
    CMinimisePanel4 = NewSection(QStringLiteral("Advanced Information"), QStringLiteral("section-advanced.png"), Label4);
    AddProperties(CMinimisePanel4, {{&TForm1::Pgk_Publisher, "Publisher:"},
                                    {&TForm1::Pgk_ResourceID, "Resource ID:"},
                                    {&TForm1::Pgk_PublisherID, "Publisher ID:"},
                                    {&TForm1::Pgk_Framework, "Framework:"},
                                    {&TForm1::Pgk_ResourcePackage, "Resource Package:"},
                                    {&TForm1::Pgk_Bundle, "Bundle:"},
                                    {&TForm1::Pgk_NonRemoveable, "Non Removeable:"},
                                    {&TForm1::Pgk_SignatureKind, "Signature Kind:"},
                                    {&TForm1::Pgk_PartiallyStaged, "Partially Staged:"},
                                    {&TForm1::Pgk_PublisherDisplayName, "Publisher Display Name:"},
                                    {&TForm1::Pgk_Logo, "Logo:"},
                                    {&TForm1::Pgk_Dependencies, "Dependencies:"}});

    // What the package depends on and what depends on it, each installed one a link to it.
    CMinimisePanel5 = NewSection(QStringLiteral("Dependencies"), QStringLiteral("section-dependencies.png"), Label6);
    // Each heading label is followed by its link box, so the links stand under their heading.
    Dep_DependsOn = NewPropertyLabel(CMinimisePanel5, "Depends on:");
    Dep_DependsOnLinks = NewLinkBox(CMinimisePanel5);
    Dep_UsedBy = NewPropertyLabel(CMinimisePanel5, "Used by:");
    Dep_UsedByLinks = NewLinkBox(CMinimisePanel5);
    // This is the same 20-pixel gap below the section's last part that AddProperties gives.
    Dep_UsedByLinks->SetMargins(MarginsOf(3, 0, 3, 20));

    CMinimisePanel2 = NewSection(QStringLiteral("Included Applications"), QStringLiteral("section-applications.png"), Label1);
    Label1->SetMargins(MarginsOf(3, 45, CompactBoxRoom, 5)); // the heading wraps rather than run under "Compact"
    Pkg_MiniSize = new TCheckBox(this, CMinimisePanel2);
    Pkg_MiniSize->SetCaption(QStringLiteral("Compact"));
    Pkg_MiniSize->SetFont(Font());
    Pkg_MiniSize->SetRightToLeft(true);
    // The check box's left is the section width - 78 - 8, at y = 50 level with the heading, and it
    // is anchored right. Right-to-left puts the box after its caption.
    Pkg_MiniSize->setGeometry(CMinimisePanel2->width() - 78 - 8, 50, 78, 17);
    Pkg_MiniSize->SetAnchors(akTop | akRight);
    Pkg_MiniSize->OnClick = [this](TCheckBox *Sender) { Pkg_MiniSizeClick(Sender); };
    Pkg_Exec = new TControlList(this, CMinimisePanel2);
    // The applications list has a fixed design height of 150, in which one 125-pixel row fits
    // whole.
    Place(Pkg_Exec, 3, 100, CMinimisePanel2->width() - 6, ApplicationListHeight, TAlign::alTop);
    WithMargins(Pkg_Exec, MarginsOf(3, 3, 3, 20));
    Pkg_Exec->SetBorderStyleSingle(false);
    Pkg_Exec->SetItemMargins(MarginsOf(0, 0, 0, 0));
    Pkg_Exec->SetItemHeight(ApplicationRowHeight);
    TControlListSelectionOptions Selection;
    Selection.SelectedColorAlpha = 120;
    Pkg_Exec->SetItemSelectionOptions(Selection);
    Pkg_Exec->OnBeforeDrawItem = [this](TControlList *Sender, int32_t AIndex, TCanvas &ACanvas, const TRect &ARect, TOwnerDrawState AState) {
        Pkg_ExecBeforeDrawItem(Sender, AIndex, ACanvas, ARect, AState);
    };
    Pkg_Exec->OnMouseWheelDown = [this](TControlList *Sender, Qt::KeyboardModifiers Shift, const QPoint &At, bool &Handled) {
        Pkg_ExecMouseWheelDown(Sender, Shift, At, Handled);
    };
    Pkg_Exec->OnMouseWheelUp = [this](TControlList *Sender, Qt::KeyboardModifiers Shift, const QPoint &At, bool &Handled) {
        Pkg_ExecMouseWheelUp(Sender, Shift, At, Handled);
    };
    QWidget *Row = Pkg_Exec->ItemTemplate();
    Row->resize(ApplicationTemplateWidth, ApplicationRowHeight);
    Exec_Info = new TLabel(this, Row);
    Exec_Info->SetAutoSize(false);
    Exec_Info->SetFont(Font());
    Exec_Info->SetWordWrap(true);
    Exec_Info->SetLayout(TTextLayout::tlCenter);
    Exec_Info->ShowAccelChar = false;
    Exec_Info->SetTransparent(true);
    Place(Exec_Info, 10, 2, ApplicationTemplateWidth - 85, ApplicationRowHeight - 4, TAlign::alClient);
    // This is set only after Exec_Info exists and is placed. The comment ties row sizing to this
    // point.
    FApplicationRowFloor = ApplicationRowHeight; // from here on the rows can be sized
    WithMargins(Exec_Info, MarginsOf(10, 2, 2, 2));
    ControlListButton3 = new TControlListButton(this, Row);
    ControlListButton3->SetCaption(QStringLiteral("Execute"));
    ControlListButton3->Font = Font();
    // The Execute button's design left is 260 - 75 = 185, with a height of 125 - 20 = 105. Its
    // alRight margins of 10 top and bottom fill the row's 125 exactly.
    Place(ControlListButton3, ApplicationTemplateWidth - 75, 10, 65, ApplicationRowHeight - 20, TAlign::alRight);
    WithMargins(ControlListButton3, MarginsOf(3, 10, 10, 10));
    ControlListButton3->OnClick = [this](TControlListButton *Sender) { ControlListButton3Click(Sender); };

    CMinimisePanel3 = NewSection(QStringLiteral("Common Tasks"), QStringLiteral("section-tasks.png"), Label2);
    CreateTaskButtons();

    // Auto-size is turned on last, once every section holds all its parts, so each fits its final
    // contents.
    for (CMinimisePanel *Section : {CMinimisePanel1, CMinimisePanel4, CMinimisePanel5, CMinimisePanel2, CMinimisePanel3})
        Section->SetAutoSize(true);
}

// CreateTaskButtons builds the six task buttons from one table. Each is stored through its member
// pointer and wired to its member handler. Design tops start at 100 and step by 40 (100, 140, up
// to 300), so alTop keeps the table's order. The larger top margin of 8 on Browse Location and
// Uninstall sets them apart.
void TForm1::CreateTaskButtons()
{
    struct TTask
    {
        CButton *TForm1::*Button;
        const char *Text;
        CButtonIcon Icon;
        char16_t Glyph; // of the icon font, for cicSegoeFluent
        int32_t TopMargin;
        void (TForm1::*Click)(CButton *);
    };
    static const TTask Tasks[] = {
        {&TForm1::CButton2, "Launch Default", CButtonIcon::cicNext, 0, 3, &TForm1::CButton2Click},
        {&TForm1::CButton3, "Browse Location", CButtonIcon::cicSegoeFluent, 0xE838, 8, &TForm1::CButton3Click},
        {&TForm1::CButton5, "Open Manifest", CButtonIcon::cicSegoeFluent, 0xEE40, 3, &TForm1::CButton5Click},
        {&TForm1::CButton9, "Copy execute command", CButtonIcon::cicSegoeFluent, 0xE62F, 3, &TForm1::CButton9Click},
        {&TForm1::Task_Reset, "Reset", CButtonIcon::cicSegoeFluent, 0xE72C, 3, &TForm1::Task_ResetClick},
        {&TForm1::CButton4, "Uninstall", CButtonIcon::cicNo, 0, 8, &TForm1::CButton4Click},
    };
    constexpr int32_t TaskHeight = 30;
    int32_t Top = 100;
    for (const TTask &Task : Tasks) {
        CButton *Button = StandardButton(this, CMinimisePanel3, QLatin1String(Task.Text), CMinimisePanel3->width() - 6, TaskHeight);
        this->*Task.Button = Button;
        Button->SetButtonIcon(Task.Icon);
        // A Glyph of 0 means the button keeps the built-in icon named by Icon; only cicSegoeFluent
        // rows give a glyph.
        if (Task.Glyph)
            Button->SetBSegoeIcon(QString(QChar(Task.Glyph)));
        Button->UnderLine().SetEnable(true);
        SetButtonColors(Button, TaskButtonColors);
        Place(Button, 3, Top, Button->width(), TaskHeight, TAlign::alTop);
        WithMargins(Button, MarginsOf(3, Task.TopMargin, 3, 3));
        // The handler pointer is copied out of the table so the lambda holds its own copy.
        const auto Click = Task.Click;
        Button->OnClick = [this, Click](CButton *Sender) { (this->*Click)(Sender); };
        Top += 40;
    }
}
