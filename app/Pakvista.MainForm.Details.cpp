// The details panel: everything known about the package clicked, its applications and the
// panel's small layout behaviours.

#include "Pakvista.Assets.h"
#include "Pakvista.MainForm.h"

#include "Tesk.Strings.h"

#include <QTimer>

namespace {

const QString CR = QString(QChar(13)); // a line break of its own, without a line feed
constexpr int32_t CompactRowHeight = 40, FullRowHeight = 100;

} // namespace

void TForm1::PackageListItemClick(TControlList *)
{
    const int32_t Row = PackageList->ItemIndex();
    if (Row < 0 || Row >= VisibleIndexes.size())
        return;
    ShowPackage(VisibleIndexes[Row]);
}

void TForm1::PackageListItemIndexChange(TControlList *)
{
    // Only an open panel follows; walking the list with it closed only selects.
    if (!ViewBox->isHidden())
        FFollowTimer->start(FollowDelay);
}

void TForm1::FollowCurrentRow()
{
    FFollowTimer->stop();
    const int32_t Row = PackageList->ItemIndex();
    if (ViewBox->isHidden() || Row < 0 || Row >= VisibleIndexes.size() || VisibleIndexes[Row] == SelectedPackage)
        return;
    ShowPackage(VisibleIndexes[Row]);
}

const TAppPackage *TForm1::TaskPackage()
{
    if (FFollowTimer->isActive())
        FollowCurrentRow();
    return ShownPackage();
}

const TAppPackage *TForm1::ShownPackage() const
{
    if (Loading() || ViewBox->isHidden() || SelectedPackage < 0 || SelectedPackage >= Packages.size())
        return nullptr;
    return &Packages[SelectedPackage];
}

void TForm1::ShowPackage(int32_t Index)
{
    FFollowTimer->stop(); // a click or Enter shows its row at once
    if (Loading() || Index < 0 || Index >= Packages.size())
        return;
    SelectedPackage = Index;
    ViewBox->show();
    const TAppPackage &P = Packages[SelectedPackage];
    Pkg_Name->SetCaption(P.Name);
    CurrentApplications = P.Applications;

    Pkg_DisplayName->SetCaption(QStringLiteral("Display name: ") + P.DisplayName);
    Pkg_Arhitect->SetCaption(QStringLiteral("Architecture: ") + P.Architecture);
    Pkg_Version->SetCaption(QStringLiteral("Version: ") + P.Version);
    Pkg_FamilyName->SetCaption(QStringLiteral("Family name: ") + P.PackageFamilyName);
    Pkg_FullName->SetCaption(QStringLiteral("Full name: ") + P.PackageFullName);
    Pkg_InstallLocation->SetCaption(QStringLiteral("Install Location") + QStringLiteral(": ") + P.InstallLocation);
    ShowSize(P);

    Pkg_Exec->SetItemCount(static_cast<int32_t>(CurrentApplications.size()));
    Pkg_Exec->Invalidate();

    Pkg_Image->show();
    Pkg_Image->SetPicture(PngFromImage(GetPackageLogo(SelectedPackage)->Image()));

    Pgk_Publisher->SetCaption(QStringLiteral("Publisher: ") + P.Publisher);
    Pgk_ResourceID->SetCaption(QStringLiteral("Resource ID: ") + P.ResourceID);
    Pgk_PublisherID->SetCaption(QStringLiteral("Publisher ID: ") + P.PublisherID);
    Pgk_Framework->SetCaption(QStringLiteral("Framework: ") + BooleanToString(P.IsFramework));
    Pgk_ResourcePackage->SetCaption(QStringLiteral("Resource Package: ") + BooleanToString(P.IsResourcePackage));
    Pgk_Bundle->SetCaption(QStringLiteral("Bundle: ") + BooleanToString(P.IsBundle));
    Pgk_NonRemoveable->SetCaption(QStringLiteral("Non Removeable: ") + BooleanToString(P.NonRemovable));
    Pgk_SignatureKind->SetCaption(QStringLiteral("Signature Kind: ") + P.SignatureKind);
    Pgk_PartiallyStaged->SetCaption(QStringLiteral("Partially Staged: ") + BooleanToString(P.IsPartiallyStaged));
    Pgk_PublisherDisplayName->SetCaption(QStringLiteral("Publisher Display Name: ") + P.PublisherDisplayName);
    Pgk_Logo->SetCaption(QStringLiteral("Logo: ") + P.Logo);
    Pgk_Dependencies->SetCaption(QStringLiteral("Dependencies: ") + P.Dependencies);
    FillDependencies(P);
    ShowTaskAvailability(P);
}

void TForm1::ShowSize(const TAppPackage &P)
{
    Pkg_Size->SetCaption(QStringLiteral("Size: ") + (P.SizeOnDisk == SizeNotMeasured ? QStringLiteral("being measured") : SizeText(P.SizeOnDisk)));
}

namespace {

// A package in a link: its name, and its architecture, which tells namesakes apart.
QString LinkCaption(const TAppPackage &P) { return QStringLiteral("%1 (%2)").arg(P.Name, P.Architecture); }

} // namespace

void TForm1::FillDependencies(const TAppPackage &P)
{
    // The links of the package shown before go (later: one of them may be what was clicked).
    for (CPanel *Box : {Dep_DependsOnLinks, Dep_UsedByLinks})
        for (QObject *Child : Box->children())
            if (auto *Old = qobject_cast<QWidget *>(Child)) {
                Old->hide();
                Old->deleteLater();
            }
    QList<QWidget *> Links;
    auto Add = [&](CPanel *Box, const QString &Text, const QString &FullName) {
        if (FullName.isEmpty()) { // none, or not installed: a line, not a link
            TLabel *Line = NewLinkLine(Box, Text);
            ApplyThemeColor(Line);
            return Line;
        }
        TLinkLabel *Link = NewLink(Box, Text);
        ApplyThemeColor(Link);
        Link->OnClick = [this, FullName](TLinkLabel *) { QTimer::singleShot(0, this, [this, FullName] { OpenPackage(FullName); }); };
        Links.append(Link);
        return static_cast<TLabel *>(Link);
    };
    auto AddNone = [&](CPanel *Box) {
        TLabel *Line = Add(Box, QStringLiteral("none"), QString());
        Line->Tag = DimmedLabelTag;
        ApplyThemeColor(Line);
    };
    // What the list names (installed or not), then what the manifest asks for besides and no
    // installed package serves (one of another architecture cannot): a missing dependency.
    const QStringList Needed = DependencyNames(P);
    QStringList Shown; // identity names
    for (const QString &Name : Needed) {
        const int32_t Index = IndexOfPackage(Name);
        Shown.append(Index >= 0 ? Packages[Index].Name : Name.section(QLatin1Char('_'), 0, 0));
        Add(Dep_DependsOnLinks, Index >= 0 ? LinkCaption(Packages[Index]) : Name + QStringLiteral(" (missing)"),
            Index >= 0 ? Packages[Index].PackageFullName : QString());
    }
    QStringList Missing;
    for (const QString &Name : P.DeclaredDependencies)
        if (!Shown.contains(Name, Qt::CaseInsensitive) && !Missing.contains(Name, Qt::CaseInsensitive))
            Missing.append(Name);
    for (const QString &Name : Missing)
        Add(Dep_DependsOnLinks, Name + QStringLiteral(" (missing)"), QString());
    if (Needed.isEmpty() && Missing.isEmpty())
        AddNone(Dep_DependsOnLinks);
    const QList<int32_t> Users = PackagesDependingOn(P);
    for (const int32_t User : Users)
        Add(Dep_UsedByLinks, LinkCaption(Packages[User]), Packages[User].PackageFullName);
    if (Users.isEmpty())
        AddNone(Dep_UsedByLinks);

    // The links take the keyboard where they stand: after the section's handle.
    QWidget *Previous = CMinimisePanel5;
    for (QWidget *Link : Links) {
        QWidget::setTabOrder(Previous, Link);
        Previous = Link;
    }
}

void TForm1::OpenPackage(const QString &PackageFullName)
{
    if (Loading())
        return;
    const int32_t Index = IndexOfPackage(PackageFullName);
    if (Index < 0)
        return;
    // Its row must be there to be selected: what hides it (the search, the kind filter) goes.
    if (!VisibleIndexes.contains(Index)) {
        Filter_HideFrameworks->SetChecked(false);
        Search_Filter->SetText(QString());
        FilterPackages(QString());
    }
    const int32_t Row = static_cast<int32_t>(VisibleIndexes.indexOf(Index));
    PackageList->SetItemIndex(Row);
    PackageList->ScrollToItem(Row);
    PackageListItemClick(PackageList);
}

void TForm1::CButton1Click(CButton *) { CloseDetails(); }

void TForm1::Pkg_ExecBeforeDrawItem(TControlList *, int32_t AIndex, TCanvas &, const TRect &, TOwnerDrawState)
{
    const TApplicationItem &A = CurrentApplications[AIndex];
    // The application's own name beside its ID, where the manifest gives one.
    const QString Id = A.DisplayName.isEmpty() ? A.ApplicationID : A.ApplicationID + QStringLiteral(" \u2014 ") + A.DisplayName;
    Exec_Info->SetCaption(Id);
    if (Pkg_MiniSize->Checked())
        return;
    Exec_Info->SetCaption(Id + CR + QStringLiteral("Executable: ") + A.Executable + CR + QStringLiteral("Protocols: ")
                          + JoinStrings(A.Protocols, CR) + CR + QStringLiteral("Aliases: ") + JoinStrings(A.Aliases, CR));
}

void TForm1::Pkg_MiniSizeClick(TCheckBox *) { Pkg_Exec->SetItemHeight(Pkg_MiniSize->Checked() ? CompactRowHeight : FullRowHeight); }

// The wheel over the application list is left to the list: it scrolls the list while the list
// can scroll that way, and passes on to the details panel around it once it cannot, as a
// browser's boxes do. (Taking the wheel here left it stuck: turns over the list scrolled
// nothing, and the panel stopped where the list came under the pointer.)
void TForm1::Pkg_ExecMouseWheelDown(TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &) {}

void TForm1::Pkg_ExecMouseWheelUp(TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &) {}

void TForm1::PropsContainerResize(TScrollBox *Sender)
{
    int32_t M = 0;
    if (Sender->VertScrollBar().IsScrollBarVisible())
        Sender->VertScrollBar().ButtonSize = Sender->width() - Sender->ClientWidth();
    else
        M = Sender->VertScrollBar().ButtonSize;
    for (QObject *Child : Sender->Client()->children())
        if (auto *Section = dynamic_cast<CMinimisePanel *>(Child)) {
            TMargins Margins = Section->Margins();
            if (Margins.Right == M)
                continue;
            Margins.Right = M;
            Section->SetMargins(Margins);
        }
}
