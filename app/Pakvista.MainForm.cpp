// The main window as a whole: its creation, its theme colours and its closing.

#include "Pakvista.MainForm.h"

#include "Lumo.ThemeManager.h"
#include "Pakvista.History.h"
#include "Pakvista.Settings.h"
#include "Tesk.Strings.h"
#include "Toolkit.Application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <cstdio>

QList<TAppPackage> Packages;
TDependencyGraph PackageGraph;
QList<int32_t> VisibleIndexes;
QList<TCacheByName> LogoCache;
QList<TApplicationItem> CurrentApplications;
int32_t SelectedPackage = -1;
std::function<QList<TAppPackage>()> PackageListQuery = GetAppPackages;

TForm1 *Form1 = nullptr;

void PackagesChanged() { PackageGraph = TDependencyGraph(Packages); }

namespace {

// How far the header, the menu bar and the details panel stand off the window's colour.
constexpr int32_t TaggedPanelShift = 20;
// Links in the colours desktop systems give them.
constexpr TColor LightLinkColor = RGB(0, 95, 184), DarkLinkColor = RGB(96, 205, 255);
// How much of the window's colour a dimmed label's text takes, of 255.
constexpr uint8_t DimmedTextBlend = 100;

TColor DimmedTextColor(TColor Text, TColor Window) { return BlendColors(ColorToRGB(Text), ColorToRGB(Window), DimmedTextBlend); }

} // namespace

TForm1::TForm1(TComponent *AOwner) : FXForm(AOwner)
{
    CreateParts();
    // A history that cannot be kept as it should is told once, under the menu, whatever thread
    // recorded.
    SetHistoryProblemListener([Form = QPointer<TForm1>(this)](const QString &Problem) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [Form, Problem] {
                if (Form)
                    Form->SayDone(Problem, TTaskWord::WarningShowTime);
            },
            Qt::QueuedConnection);
    });
    OnCloseQuery = [this](TForm *Sender) { return FormCloseQuery(Sender); };
    OnCreate = [this](TForm *Sender) { FormCreate(Sender); };
    OnCreate(this);
}

TForm1::~TForm1()
{
    // A window that goes without being closed still lets its load and its request end and frees
    // its logos.
    StopRequest();
    StopLoad();
    ReleasePackageData();
    SetHistoryProblemListener(nullptr);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(TForm *)
{
    ReloadPackages();
    for (CMinimisePanel *Section : {CMinimisePanel1, CMinimisePanel2, CMinimisePanel4, CMinimisePanel5})
        Section->ToggleMinimised();
    SetAllowThemeChangeAnimation(false);
    OnThemeChange = [this](FXForm *Sender, FXThemeType Change, bool Dark, TColor Accent) { FormThemeChange(Sender, Change, Dark, Accent); };
    ApplyThemeColors(this);
}

bool TForm1::FormCloseQuery(TForm *)
{
    if (!CloseAfterRequest())
        return false;
    SaveArrangement();
    StopRequest();
    StopLoad();
    ReleasePackageData();
    return true;
}

void TForm1::RestoreArrangement()
{
    QString Problem;
    const std::optional<TWindowArrangement> Saved = LoadArrangement(&Problem);
    if (!Problem.isEmpty())
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(Problem));
    if (!Saved || !IsOnAScreen(Saved->Geometry, TitleBarHeightInForce())) {
        CenterOn(nullptr);
        return;
    }
    const QScreen *Screen = QGuiApplication::screenAt(Saved->Geometry.topLeft() + QPoint(Saved->Geometry.width() / 2, 1));
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    setGeometry(PlaceOnScreen(Saved->Geometry.size(), minimumSize(), Saved->Geometry.center(), Screen->availableGeometry()));
    FFittedFrom.reset();
    if (size() != Saved->Geometry.size())
        FFittedFrom = std::make_pair(Saved->Geometry.size(), size());
    if (Saved->DetailsWidth > 0)
        SetDetailsWidth(Saved->DetailsWidth); // shown within what leaves the list its room
    if (Saved->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::SaveArrangement() const
{
    QString Problem;
    QRect Geometry = isMaximized() ? normalGeometry() : geometry();
    if (FFittedFrom && Geometry.size() == FFittedFrom->second)
        Geometry.setSize(FFittedFrom->first);
    // A panel resized while hidden has not told its width yet.
    const int32_t Details = ViewBox->width() != FFittedDetailsWidth ? ViewBox->width() : FDetailsWidth;
    ::SaveArrangement(TWindowArrangement{Geometry, isMaximized(), Details}, &Problem);
    if (Problem.isEmpty())
        SaveSortOrder(FSortOrder, &Problem);
    if (!Problem.isEmpty())
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(Problem));
}

void TForm1::CloseDetails()
{
    FBackTrail.clear();
    ShowBack();
    SelectedPackage = -1;
    ViewBox->hide();
    PackageList->SetItemIndex(-1);
}

void TForm1::ReleasePackageData()
{
    for (TCacheByName &Entry : LogoCache) {
        delete Entry.Logo;
        Entry.Logo = nullptr;
    }
    Packages.clear();
    PackagesChanged();
    LogoCache.clear();
    CurrentApplications.clear();
}

void TForm1::FormThemeChange(FXForm *, FXThemeType, bool, TColor) { ApplyThemeColors(this); }

void TForm1::ApplyThemeColors(TComponent *Root)
{
    const TColor Window = Color();
    for (TComponent *Component : Root->Components()) {
        if (auto *Label = dynamic_cast<TLabel *>(Component))
            ApplyThemeColor(Label);
        if (auto *Panel = dynamic_cast<CPanel *>(Component))
            Panel->SetColor(Panel->Tag == 1 ? ChangeColorLight(Window, ThemeManager->DarkTheme() ? TaggedPanelShift : -TaggedPanelShift)
                                            : Window);
        if (auto *Box = dynamic_cast<TScrollBox *>(Component))
            Box->SetColor(Window);
        if (auto *List = dynamic_cast<TControlList *>(Component))
            List->SetColor(Window);
        if (auto *Control = dynamic_cast<TControl *>(Component))
            ApplyThemeColors(Control);
    }
}

void TForm1::ApplyThemeColor(TLabel *Label) const
{
    TFont Themed = Label->Font();
    Themed.Color = Label->Tag == DimmedLabelTag ? DimmedTextColor(Font().Color, Color()) : Font().Color;
    if (dynamic_cast<TLinkLabel *>(Label))
        Themed.Color = ThemeManager->DarkTheme() ? DarkLinkColor : LightLinkColor;
    Label->SetFont(Themed);
}

void TForm1::keyPressEvent(QKeyEvent *Event)
{
    // Keys of a desktop program, through the same handlers as the mouse.
    if (Event->key() == Qt::Key_F && Event->modifiers() == Qt::ControlModifier && Search_Filter->isEnabled()) {
        Search_Filter->SetFocus();
        return;
    }
    if (Event->key() == Qt::Key_F5 && Event->modifiers() == Qt::NoModifier) {
        if (CButton6->isEnabled())
            Dispatch([this] { CButton6Click(CButton6); });
        return;
    }
    // Escape cancels a request to PowerShell (or the load) first, then empties the search, then
    // closes the details panel; the keyboard goes back to the list, where the package was.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        if (RequestRunning() || Loading()) {
            Cancel_RequestClick(Cancel_Request);
            return;
        }
        if (!Search_Filter->Text().isEmpty()) {
            Search_Filter->SetText(QString());
            return;
        }
        if (PackageList->ChosenCount() >= 2) {
            Chosen_ClearClick(Chosen_Clear);
            return;
        }
        if (!ViewBox->isHidden()) {
            const int32_t Row = PackageList->ItemIndex();
            CloseDetails();
            PackageList->setFocus(Qt::OtherFocusReason);
            PackageList->SetItemIndex(Row);
            PackageList->ScrollToItem(Row);
            return;
        }
    }
    // Alt+Left goes back to the package a link was followed from, as in a browser.
    if (Event->key() == Qt::Key_Left && Event->modifiers() == Qt::AltModifier) {
        Dispatch([this] { GoBack(); });
        return;
    }
    // Delete asks to uninstall what is chosen (the search box keeps it for its text).
    if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::NoModifier && PackageList->ChosenCount() > 0) {
        if (!RequestRunning() && !Loading())
            Dispatch([this] { UninstallChosen(); });
        return;
    }
    FXForm::keyPressEvent(Event);
}

void TForm1::RemovePackageFromList(const QString &PackageFullName)
{
    const int32_t Gone = IndexOfPackage(PackageFullName);
    if (Gone < 0)
        return;
    int32_t Row = static_cast<int32_t>(VisibleIndexes.indexOf(Gone));
    if (Row < 0)
        Row = PackageList->ItemIndex();
    CloseDetails();
    Packages.removeAt(Gone);
    PackagesChanged();
    FilterPackages(Search_Filter->Text());
    // The keyboard goes back to the list, on the row that took the removed one's place (the
    // last when it was last), not to whatever follows the panel's buttons.
    if (PackageList->ItemCount() > 0 && Row >= 0) {
        Row = std::min(Row, PackageList->ItemCount() - 1);
        PackageList->SetItemIndex(Row);
        PackageList->ScrollToItem(Row);
    }
    PackageList->setFocus(Qt::OtherFocusReason);
}
