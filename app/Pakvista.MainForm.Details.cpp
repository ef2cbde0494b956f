// The details panel: everything known about the package clicked, its applications and the
// panel's small layout behaviours.

#include "Pakvista.Assets.h"
#include "Pakvista.MainForm.h"

#include "Tesk.Strings.h"

namespace {

const QString CR = QString(QChar(13)); // a line break of its own, without a line feed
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
    Pkg_Name->SetCaption(P.Name);
    CurrentApplications = P.Applications;

    Pkg_Arhitect->SetCaption(QStringLiteral("Architecture: ") + P.Architecture);
    Pkg_Version->SetCaption(QStringLiteral("Version: ") + P.Version);
    Pkg_FamilyName->SetCaption(QStringLiteral("Family name: ") + P.PackageFamilyName);
    Pkg_FullName->SetCaption(QStringLiteral("Full name: ") + P.PackageFullName);
    Pkg_InstallLocation->SetCaption(QStringLiteral("Install Location") + QStringLiteral(": ") + P.InstallLocation);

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
}

void TForm1::CButton1Click(CButton *) { CloseDetails(); }

void TForm1::Pkg_ExecBeforeDrawItem(TControlList *, int32_t AIndex, TCanvas &, const TRect &, TOwnerDrawState)
{
    const TApplicationItem &A = CurrentApplications[AIndex];
    Exec_Info->SetCaption(A.ApplicationID);
    if (Pkg_MiniSize->Checked())
        return;
    Exec_Info->SetCaption(A.ApplicationID + CR + QStringLiteral("Executable: ") + A.Executable + CR + QStringLiteral("Protocols: ")
                          + JoinStrings(A.Protocols, CR) + CR + QStringLiteral("Aliases: ") + JoinStrings(A.Aliases, CR));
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
