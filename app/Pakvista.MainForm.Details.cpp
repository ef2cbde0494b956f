// The details panel: everything known about the package clicked, its applications and the
// panel's small layout behaviours.

#include "Pakvista.Assets.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.PackageStatus.h"
#include "Pakvista.ShownText.h"

#include "Tesk.Strings.h"
#include "Toolkit.Dialogs.h"
#include "Toolkit.Layout.h"

#include <QDateTime>
#include <QTimer>

namespace {

const QString CR = QString(QChar(13)); // a line break of its own, without a line feed
// How many packages a list of the dependencies section links to; the rest are counted.
constexpr qsizetype LinksShown = 100;
// How many names Advanced Information gives of what the list says a package depends on.
constexpr qsizetype DependencyNamesShown = 10;
constexpr int32_t CompactRowHeight = 40, FullRowHeight = 100;
// Beside an application's text in its row: the "Execute" button and the margins around both;
// above and below it, room that keeps it off the row's edges.
constexpr int32_t ExecuteRoom = 90, RowTextRoom = 12;

// What the list says a package depends on, by name: "none" for nothing, the first few and how
// many more, and where the list itself was shortened, that it goes on.
QString DependenciesText(const TAppPackage &P)
{
    bool Complete = true;
    const QStringList Names = DependencyNames(P, Complete);
    if (Names.isEmpty() && Complete)
        return QStringLiteral("none");
    QStringList Shown;
    for (qsizetype I = 0; I < Names.size() && I < DependencyNamesShown; ++I)
        Shown.append(ShownText(Names[I]));
    QString Text = Shown.join(QStringLiteral(", "));
    if (Names.size() > DependencyNamesShown)
        Text += QStringLiteral(" and %1 more").arg(Names.size() - DependencyNamesShown);
    else if (!Complete)
        Text += Names.isEmpty() ? QStringLiteral("\u2026 (the list names none in full)") : QStringLiteral(", \u2026");
    return Text;
}

} // namespace

QString StatusText(const QString &Status)
{
    const QStringList Flags = StatusFlags(Status);
    if (Flags.isEmpty()) // Windows 10 before 1703 reports none
        return QStringLiteral("Status: not reported");
    const QString Explanation = StatusExplanation(Status);
    return QStringLiteral("Status: ") + ShownText(Flags.join(QStringLiteral(", ")))
           + (Explanation.isEmpty() ? QString() : QLatin1Char('\n') + ShownMessage(Explanation));
}

QString InstallDateText(TDateTime Date)
{
    if (Date == NoInstallDate)
        return QStringLiteral("unknown");
    return QDateTime::fromMSecsSinceEpoch(DateTimeToUnixMSecs(Date)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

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
    if (!FFollowingLink)
        FBackTrail.clear();
    ShowBack();
    SelectedPackage = Index;
    ViewBox->show();
    const TAppPackage &P = Packages[SelectedPackage];
    Pkg_Name->SetCaption(ShownText(P.Name));
    CurrentApplications = P.Applications;

    Pkg_DisplayName->SetCaption(QStringLiteral("Display name: ") + ShownText(P.DisplayName));
    Pkg_Arhitect->SetCaption(QStringLiteral("Architecture: ") + ShownText(P.Architecture));
    Pkg_Version->SetCaption(QStringLiteral("Version: ") + ShownText(P.Version));
    Pkg_FamilyName->SetCaption(QStringLiteral("Family name: ") + ShownText(P.PackageFamilyName));
    Pkg_FullName->SetCaption(QStringLiteral("Full name: ") + ShownText(P.PackageFullName));
    Pkg_InstallLocation->SetCaption(QStringLiteral("Install Location") + QStringLiteral(": ") + ShownText(P.InstallLocation));
    ShowSize(P);
    Pkg_InstallDate->SetCaption(QStringLiteral("Installed: ") + InstallDateText(P.InstallDate));
    Pkg_Status->SetCaption(StatusText(P.Status));

    Pkg_Exec->SetItemCount(static_cast<int32_t>(CurrentApplications.size()));
    SizeApplicationRows();
    Pkg_Exec->Invalidate();

    Pkg_Image->show();
    Pkg_Image->SetPicture(PngFromImage(GetPackageLogo(SelectedPackage)->Image()));

    Pgk_Publisher->SetCaption(QStringLiteral("Publisher: ") + ShownText(P.Publisher));
    Pgk_ResourceID->SetCaption(QStringLiteral("Resource ID: ") + ShownText(P.ResourceID));
    Pgk_PublisherID->SetCaption(QStringLiteral("Publisher ID: ") + ShownText(P.PublisherID));
    Pgk_Framework->SetCaption(QStringLiteral("Framework: ") + BooleanToString(P.IsFramework));
    Pgk_ResourcePackage->SetCaption(QStringLiteral("Resource Package: ") + BooleanToString(P.IsResourcePackage));
    Pgk_Bundle->SetCaption(QStringLiteral("Bundle: ") + BooleanToString(P.IsBundle));
    Pgk_NonRemoveable->SetCaption(QStringLiteral("Non Removeable: ") + BooleanToString(P.NonRemovable));
    Pgk_SignatureKind->SetCaption(QStringLiteral("Signature Kind: ") + ShownText(P.SignatureKind));
    Pgk_PartiallyStaged->SetCaption(QStringLiteral("Partially Staged: ") + BooleanToString(P.IsPartiallyStaged));
    Pgk_PublisherDisplayName->SetCaption(QStringLiteral("Publisher Display Name: ") + ShownText(P.PublisherDisplayName));
    Pgk_Logo->SetCaption(QStringLiteral("Logo: ") + ShownText(P.Logo));
    Pgk_Dependencies->SetCaption(QStringLiteral("Dependencies: ") + DependenciesText(P));
    FillDependencies(SelectedPackage);
    ShowTaskAvailability(P);
}

void TForm1::ShowSize(const TAppPackage &P)
{
    Pkg_Size->SetCaption(QStringLiteral("Size: ") + (P.SizeOnDisk == SizeNotMeasured ? QStringLiteral("being measured") : SizeText(P.SizeOnDisk)));
    // The package's own data, which Windows removes with it.
    Pkg_AppData->SetCaption(QStringLiteral("App data: ")
                            + (P.AppDataSize == SizeNotMeasured ? QStringLiteral("being measured")
                               : P.AppDataSize == 0             ? QStringLiteral("none")
                                                                : SizeText(P.AppDataSize)));
}

namespace {

// A package in a link: its name, and its architecture, which tells namesakes apart.
QString LinkCaption(const TAppPackage &P) { return QStringLiteral("%1 (%2)").arg(ShownText(P.Name), ShownText(P.Architecture)); }

} // namespace

void TForm1::FillDependencies(int32_t Index)
{
    // However many links there are, the section is laid out once, when they are all there.
    const TAlignLock Section(CMinimisePanel5), DependsOn(Dep_DependsOnLinks), UsedBy(Dep_UsedByLinks);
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
        Link->OnClick = [this, FullName](TLinkLabel *) {
            QTimer::singleShot(0, this, [this, FullName] { FollowLink(FullName); });
        };
        Links.append(Link);
        return static_cast<TLabel *>(Link);
    };
    auto AddDimmed = [&](CPanel *Box, const QString &Text) {
        TLabel *Line = Add(Box, Text, QString());
        Line->Tag = DimmedLabelTag;
        ApplyThemeColor(Line);
    };
    // Past the first hundred, one line says how many more there are and copies them all.
    auto AddTheRest = [&](CPanel *Box, const QStringList &All) {
        if (All.size() <= LinksShown)
            return;
        TLinkLabel *More = NewLink(Box, QStringLiteral("and %1 more (copy the whole list)").arg(All.size() - LinksShown));
        More->SetHint(QStringLiteral("Copies the names of all %1 packages").arg(All.size()));
        ApplyThemeColor(More);
        More->OnClick = [All](TLinkLabel *) { SetClipboardText(All.join(QLatin1Char('\n'))); };
        Links.append(More);
    };

    // What the package needs, as the load resolved it: installed packages link to themselves;
    // what the list never holds says what it is; what no installed package serves is missing.
    struct TDependency
    {
        QString Text, FullName, Name; // FullName: the installed package's, empty when it is not listed
    };
    QList<TDependency> Needed;
    const bool Resolved = Index >= 0 && Index < PackageGraph.Count() && Index < Packages.size();
    for (const TResolvedDependency &D : Resolved ? PackageGraph.Needs(Index) : QList<TResolvedDependency>()) {
        switch (D.Kind) {
        case TDependencyKind::dkInstalled:
            Needed.append({LinkCaption(Packages[D.Index]), Packages[D.Index].PackageFullName, Packages[D.Index].PackageFullName});
            break;
        case TDependencyKind::dkResource:
            Needed.append(
                {QStringLiteral("%1 (%2): a resource package of this app, not listed")
                     .arg(ShownText(D.Name.section(QLatin1Char('_'), 0, 0)), ShownText(D.Name.section(QLatin1Char('_'), 3, 3))),
                 QString(), D.Name});
            break;
        case TDependencyKind::dkOptional:
            Needed.append({ShownText(D.Name.section(QLatin1Char('_'), 0, 0))
                               + QStringLiteral(": an optional package of this app, not listed"),
                           QString(), D.Name});
            break;
        case TDependencyKind::dkNotListed:
            Needed.append({ShownText(D.Name) + QStringLiteral(" (installed, not listed)"), QString(), D.Name});
            break;
        case TDependencyKind::dkMissing:
            Needed.append({ShownText(D.Name) + QStringLiteral(" (missing)"), QString(), D.Name});
            break;
        }
    }
    QStringList NeededNames;
    for (const TDependency &Dependency : Needed) {
        if (NeededNames.size() < LinksShown)
            Add(Dep_DependsOnLinks, Dependency.Text, Dependency.FullName);
        NeededNames.append(Dependency.Name);
    }
    AddTheRest(Dep_DependsOnLinks, NeededNames);
    // A shortened list with nothing in the manifest besides: there is more than it names.
    if (Resolved && PackageGraph.Shortened(Index) && Packages[Index].DeclaredDependencies.isEmpty())
        AddDimmed(Dep_DependsOnLinks, QStringLiteral("and more that the list does not name"));
    else if (Needed.isEmpty())
        AddDimmed(Dep_DependsOnLinks, QStringLiteral("none"));

    const QList<int32_t> Users = Resolved ? PackageGraph.UsedBy(Index) : QList<int32_t>();
    QStringList UserNames;
    for (const int32_t User : Users) {
        if (UserNames.size() < LinksShown)
            Add(Dep_UsedByLinks, LinkCaption(Packages[User]), Packages[User].PackageFullName);
        UserNames.append(Packages[User].PackageFullName);
    }
    AddTheRest(Dep_UsedByLinks, UserNames);
    if (Users.isEmpty())
        AddDimmed(Dep_UsedByLinks, QStringLiteral("none"));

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
    // Its row must be there to be selected: what hides it (the kind filter, the search) goes,
    // and the user is told, as the list changes under them.
    if (!VisibleIndexes.contains(Index)) {
        const TAppPackage &P = Packages[Index];
        const bool FilterOff = Filter_HideFrameworks->Checked() && (P.IsFramework || P.IsResourcePackage);
        if (FilterOff) {
            Filter_HideFrameworks->SetChecked(false);
            FilterPackages(Search_Filter->Text());
        }
        const bool SearchCleared = !VisibleIndexes.contains(Index);
        if (SearchCleared) {
            Search_Filter->SetText(QString());
            FilterPackages(QString());
        }
        const QString Done = FilterOff && SearchCleared
                                 ? QStringLiteral("Cleared the search and turned \u201CHide frameworks\u201D off")
                             : FilterOff ? QStringLiteral("Turned \u201CHide frameworks\u201D off")
                                         : QStringLiteral("Cleared the search");
        SayDone(Done + QStringLiteral(" to show ") + ShownText(P.Name));
    }
    const int32_t Row = static_cast<int32_t>(VisibleIndexes.indexOf(Index));
    PackageList->SetItemIndex(Row);
    PackageList->ScrollToItem(Row);
    PackageListItemClick(PackageList);
}

void TForm1::FollowLink(const QString &PackageFullName)
{
    const TAppPackage *From = ShownPackage();
    if (!From || IndexOfPackage(PackageFullName) < 0)
        return;
    const QString Left = From->PackageFullName;
    FFollowingLink = true;
    OpenPackage(PackageFullName);
    FFollowingLink = false;
    if (ShownPackage() && ShownPackage()->PackageFullName != Left) {
        FBackTrail.append(Left);
        ShowBack();
    }
}

bool TForm1::GoBack()
{
    // A package removed since it was left is passed over.
    while (!FBackTrail.isEmpty()) {
        const QString Back = FBackTrail.takeLast();
        if (IndexOfPackage(Back) < 0)
            continue;
        FFollowingLink = true;
        OpenPackage(Back);
        FFollowingLink = false;
        ShowBack();
        return true;
    }
    ShowBack();
    return false;
}

void TForm1::ShowBack()
{
    const bool Shown = !FBackTrail.isEmpty();
    if (Shown) {
        const int32_t Back = IndexOfPackage(FBackTrail.last());
        Pkg_Back->SetHint(QStringLiteral("Back to %1 (Alt+Left)").arg(Back >= 0 ? ShownText(Packages[Back].Name) : QString()));
    }
    if (Pkg_Back->isHidden() == Shown)
        Pkg_Back->setVisible(Shown);
}

void TForm1::Pkg_BackClick(CButton *) { GoBack(); }

void TForm1::CButton1Click(CButton *) { CloseDetails(); }

namespace {

// An application as its row tells it: the ID (with the name it shows), and unless compact, its
// executable, protocols and aliases, a line each.
QString ApplicationCaption(const TApplicationItem &A, bool Compact)
{
    const QString Id = A.DisplayName.isEmpty()
                           ? ShownText(A.ApplicationID)
                           : ShownText(A.ApplicationID) + QStringLiteral(" \u2014 ") + ShownText(A.DisplayName);
    if (Compact)
        return Id;
    auto Shown = [](const QStringList &Names) {
        QStringList Each;
        for (const QString &Name : Names)
            Each.append(ShownText(Name));
        return Each;
    };
    return Id + CR + QStringLiteral("Executable: ") + ShownText(A.Executable) + CR + QStringLiteral("Protocols: ")
           + JoinStrings(Shown(A.Protocols), CR) + CR + QStringLiteral("Aliases: ") + JoinStrings(Shown(A.Aliases), CR);
}

} // namespace

void TForm1::Pkg_ExecBeforeDrawItem(TControlList *, int32_t AIndex, TCanvas &, const TRect &, TOwnerDrawState)
{
    Exec_Info->SetCaption(ApplicationCaption(CurrentApplications[AIndex], Pkg_MiniSize->Checked()));
}

void TForm1::Pkg_MiniSizeClick(TCheckBox *)
{
    FApplicationRowFloor = Pkg_MiniSize->Checked() ? CompactRowHeight : FullRowHeight;
    SizeApplicationRows();
}

void TForm1::SizeApplicationRows()
{
    // Compact rows are a line each; full ones as tall as the tallest application's text needs,
    // so the aliases under many protocols still show.
    if (FApplicationRowFloor == 0)
        return; // the list and its row are not made yet
    int32_t Height = FApplicationRowFloor;
    if (!Pkg_MiniSize->Checked() && !CurrentApplications.isEmpty()) {
        static QImage Measure(1, 1, QImage::Format_ARGB32); // text is measured here, outside painting
        TCanvas Canvas(&Measure);
        Canvas.Font = Exec_Info->Font();
        const int32_t Width = std::max(1, Pkg_Exec->width() - ExecuteRoom);
        for (const TApplicationItem &A : std::as_const(CurrentApplications)) {
            TRect R = Rect(0, 0, Width, 0);
            Canvas.DrawText(ApplicationCaption(A, false), R, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            Height = std::max(Height, R.Height() + RowTextRoom);
        }
    }
    if (Height != Pkg_Exec->ItemHeight())
        Pkg_Exec->SetItemHeight(Height);
}

// The wheel over the application list is left to the list: it scrolls the list while the list
// can scroll that way, and passes on to the details panel around it once it cannot, as a
// browser's boxes do. (Taking the wheel here left it stuck: turns over the list scrolled
// nothing, and the panel stopped where the list came under the pointer.)
void TForm1::Pkg_ExecMouseWheelDown(TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &) {}

void TForm1::Pkg_ExecMouseWheelUp(TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &) {}

void TForm1::PropsContainerResize(TScrollBox *Sender)
{
    SizeApplicationRows(); // a narrower panel wraps the applications' lines anew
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
