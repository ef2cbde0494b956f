// The sizes of the install folders: measured after every load, shown in the details panel and,
// for the largest packages, among the tags of their rows.

#include "Pakvista.MainForm.h"

#include "Platform.Environment.h"

#include <algorithm>

namespace {

// How many of the largest packages show their size among their tags.
constexpr size_t LargestShown = 5;

} // namespace

void TForm1::StartSizeScan()
{
    StopSizeScan();
    QList<TMeasuredSize> Folders;
    Folders.reserve(Packages.size());
    for (int32_t I = 0; I < Packages.size(); ++I)
        Folders.append(
            {I, Packages[I].InstallLocation, SizeNotMeasured, PackageDataFolder(Packages[I].PackageFamilyName), SizeNotMeasured});
    FSmallestOfTheLargest = INT64_MAX;
    FSizeScan = std::make_unique<TSizeScan>(std::move(Folders), [this](const QList<TMeasuredSize> &Batch) { ApplySizes(Batch); });
    FSizeScan->Start();
}

void TForm1::StopSizeScan()
{
    if (!FSizeScan)
        return;
    FSizeScan->Terminate();
    FSizeScan->WaitFor();
    FSizeScan.reset();
}

bool TForm1::SizeScanRunning() const { return FSizeScan && !FSizeScan->Finished(); }

void TForm1::ApplySizes(const QList<TMeasuredSize> &Batch)
{
    // A package is known by its place and its folder: an uninstall since may have moved it.
    for (const TMeasuredSize &Measured : Batch)
        if (Measured.Index < Packages.size() && Packages[Measured.Index].InstallLocation == Measured.Folder) {
            Packages[Measured.Index].SizeOnDisk = Measured.Size;
            Packages[Measured.Index].AppDataSize = Measured.DataFolder.isEmpty() ? SizeUnknown : Measured.DataSize;
        }
    std::vector<int64_t> Sizes;
    Sizes.reserve(Packages.size());
    for (const TAppPackage &P : std::as_const(Packages))
        if (P.SizeOnDisk > 0)
            Sizes.push_back(P.SizeOnDisk);
    const size_t Shown = std::min(LargestShown, Sizes.size());
    if (Shown > 0) {
        std::nth_element(Sizes.begin(), Sizes.begin() + static_cast<qsizetype>(Shown - 1), Sizes.end(), std::greater<>());
        FSmallestOfTheLargest = Sizes[Shown - 1];
    }
    PackageList->Invalidate();
    // Sorted by size, the rows take their places as the sizes come.
    if (FSortOrder.Key == TSortKey::skSize) {
        const QSet<QString> Chosen = ChosenFullNames();
        FilterPackages(Search_Filter->Text());
        ChooseByFullNames(Chosen);
    }
    if (Chosen_Bar->isVisible())
        ShowChosen();
    if (SelectedPackage >= 0 && SelectedPackage < Packages.size())
        ShowSize(Packages[SelectedPackage]);
}

bool TForm1::IsAmongTheLargest(const TAppPackage &P) const { return P.SizeOnDisk > 0 && P.SizeOnDisk >= FSmallestOfTheLargest; }
