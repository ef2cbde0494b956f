// The details panel: everything known about the package clicked, its applications and the
// panel's small layout behaviours.

#include "Pakvista.Assets.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.ShownText.h"

#include "Tesk.Strings.h"
#include "Toolkit.Dialogs.h"
#include "Toolkit.Layout.h"

#include <QSet>
#include <QTimer>

namespace {

const QString CR = QString(QChar(13)); // a line break of its own, without a line feed
// How many packages a list of the dependencies section links to; the rest are counted.
constexpr qsizetype LinksShown = 100;
constexpr int32_t CompactRowHeight = 40, FullRowHeight = 100;

} // namespace

void TForm1::PackageListItemClick(TControlList *)
{
    const int32_t Row = PackageList->ItemIndex();
    if (Row == -1)
        return;
    SelectedPackage = VisibleIndexes[Row];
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

    Pkg_Exec->SetItemCount(static_cast<int32_t>(CurrentApplications.size()));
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
    Pgk_Dependencies->SetCaption(QStringLiteral("Dependencies: ") + ShownText(P.Dependencies));
    FillDependencies(P);
}

void TForm1::ShowSize(const TAppPackage &P)
{
    Pkg_Size->SetCaption(QStringLiteral("Size: ") + (P.SizeOnDisk == SizeNotMeasured ? QStringLiteral("being measured") : SizeText(P.SizeOnDisk)));
}

namespace {

// A package in a link: its name, and its architecture, which tells namesakes apart.
QString LinkCaption(const TAppPackage &P) { return QStringLiteral("%1 (%2)").arg(ShownText(P.Name), ShownText(P.Architecture)); }

} // namespace

void TForm1::FillDependencies(const TAppPackage &P)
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
        if (FullName.isEmpty()) { // not installed, or none: a line, not a link
            TLabel *Line = NewLinkLine(Box, Text);
            Line->Tag = DimmedLabelTag;
            ApplyThemeColor(Line);
            return;
        }
        TLinkLabel *Link = NewLink(Box, Text);
        ApplyThemeColor(Link);
        Link->OnClick = [this, FullName](TLinkLabel *) { QTimer::singleShot(0, this, [this, FullName] { OpenPackage(FullName); }); };
        Links.append(Link);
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

    QStringList Needed;
    QSet<QString> Seen;
    for (const QString &Name : DependencyNames(P)) // a name written twice is listed once
        if (!Seen.contains(Name.toCaseFolded())) {
            Seen.insert(Name.toCaseFolded());
            Needed.append(Name);
        }
    for (const QString &Name : Needed.mid(0, LinksShown)) {
        const int32_t Index = IndexOfPackage(Name);
        Add(Dep_DependsOnLinks, Index >= 0 ? LinkCaption(Packages[Index]) : ShownText(Name) + QStringLiteral(" (not installed)"),
            Index >= 0 ? Packages[Index].PackageFullName : QString());
    }
    AddTheRest(Dep_DependsOnLinks, Needed);
    if (Needed.isEmpty())
        Add(Dep_DependsOnLinks, QStringLiteral("none"), QString());
    const QList<int32_t> Users = PackagesDependingOn(P);
    QStringList UserNames;
    for (const int32_t User : Users) {
        if (UserNames.size() < LinksShown)
            Add(Dep_UsedByLinks, LinkCaption(Packages[User]), Packages[User].PackageFullName);
        UserNames.append(Packages[User].PackageFullName);
    }
    AddTheRest(Dep_UsedByLinks, UserNames);
    if (Users.isEmpty())
        Add(Dep_UsedByLinks, QStringLiteral("none"), QString());

    // The links take the keyboard where they stand: after the section's handle.
    QWidget *Previous = CMinimisePanel5;
    for (QWidget *Link : Links) {
        QWidget::setTabOrder(Previous, Link);
        Previous = Link;
    }
}

void TForm1::OpenPackage(const QString &PackageFullName)
{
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
    const QString Id = A.DisplayName.isEmpty()
                           ? ShownText(A.ApplicationID)
                           : ShownText(A.ApplicationID) + QStringLiteral(" \u2014 ") + ShownText(A.DisplayName);
    Exec_Info->SetCaption(Id);
    if (Pkg_MiniSize->Checked())
        return;
    auto Shown = [](const QStringList &Names) {
        QStringList Each;
        for (const QString &Name : Names)
            Each.append(ShownText(Name));
        return Each;
    };
    Exec_Info->SetCaption(Id + CR + QStringLiteral("Executable: ") + ShownText(A.Executable) + CR + QStringLiteral("Protocols: ")
                          + JoinStrings(Shown(A.Protocols), CR) + CR + QStringLiteral("Aliases: ")
                          + JoinStrings(Shown(A.Aliases), CR));
}

void TForm1::Pkg_MiniSizeClick(TCheckBox *) { Pkg_Exec->SetItemHeight(Pkg_MiniSize->Checked() ? CompactRowHeight : FullRowHeight); }

void TForm1::Pkg_ExecMouseWheelDown(TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &Handled) { Handled = true; }

void TForm1::Pkg_ExecMouseWheelUp(TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &Handled) { Handled = true; }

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
