/*
 * Orders package indexes for the list by one of five keys, either way, and names the order for the
 * sort button and its hint. Every key but name goes through SortBy, which first moves packages
 * lacking a value to the end and then stable-sorts the rest. SortKeys also gives each key its
 * settings name.
 */
#include "Pakvista.Sorting.h"

#include <algorithm>

const TSortKeyInfo SortKeys[5] = {
    {TSortKey::skName, "Name", "Name"},
    {TSortKey::skDisplayName, "Shown name", "DisplayName"},
    {TSortKey::skSize, "Size on disk", "Size"},
    {TSortKey::skInstallDate, "Install date", "InstallDate"},
    {TSortKey::skPublisher, "Publisher", "Publisher"},
};

const TSortKeyInfo &SortKeyInfo(TSortKey Key)
{
    for (const TSortKeyInfo &Info : SortKeys)
        if (Info.Key == Key)
            return Info;
    // A key not in the table falls back to the first entry, by name.
    return SortKeys[0];
}

QString SortCaption(const TSortOrder &Order)
{
    // Indexed by the enum's value, so these letters must stay in TSortKey's declared order.
    static const char *Short[] = {"N", "Sh", "S", "D", "P"};
    return QStringLiteral("%1%2").arg(QLatin1String(Short[static_cast<int>(Order.Key)]),
                                      Order.Descending ? QStringLiteral("\u2193") : QStringLiteral("\u2191"));
}

QString SortHint(const TSortOrder &Order)
{
    return QStringLiteral("Sorted by %1, %2")
        .arg(QString::fromLatin1(SortKeyInfo(Order.Key).Caption).toLower(),
             Order.Descending ? QStringLiteral("descending") : QStringLiteral("ascending"));
}

namespace {

// A text key of a package: what it shows, else its identity.
const QString &DisplayKey(const TAppPackage &P) { return P.DisplayName.isEmpty() ? P.Name : P.DisplayName; }
const QString &PublisherKey(const TAppPackage &P)
{
    return P.PublisherDisplayName.isEmpty() ? P.Publisher : P.PublisherDisplayName;
}

// Sorts by a value each package may lack: those without one go last, in list order.
template <class TValue, class THas, class TLess>
void SortBy(QList<int32_t> &Indexes, const QList<TAppPackage> &Packages, bool Descending, TValue Value, THas Has, TLess Less)
{
    // Keeps relative order on both sides; Missing marks the first package without a value, and the
    // tail from there is never sorted.
    const auto Missing = std::stable_partition(Indexes.begin(), Indexes.end(), [&](int32_t I) { return Has(Packages[I]); });
    std::stable_sort(Indexes.begin(), Missing, [&](int32_t A, int32_t B) {
        // Descending swaps the arguments instead of negating the result, so ties still compare
        // false and stable_sort keeps them in list order.
        return Descending ? Less(Value(Packages[B]), Value(Packages[A])) : Less(Value(Packages[A]), Value(Packages[B]));
    });
}

} // namespace

void SortPackageIndexes(QList<int32_t> &Indexes, const QList<TAppPackage> &Packages, const TSortOrder &Order)
{
    const auto Always = [](const TAppPackage &) { return true; };
    // Case is ignored, so "apple" and "Apple" tie and keep their list order.
    const auto TextLess = [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; };
    switch (Order.Key) {
    case TSortKey::skName:
        // Relies on Indexes arriving in the list's own order, which is name ascending; the
        // descending order is just that order turned round.
        if (Order.Descending)
            std::reverse(Indexes.begin(), Indexes.end());
        return;
    case TSortKey::skDisplayName:
        return SortBy(Indexes, Packages, Order.Descending, DisplayKey, Always, TextLess);
    case TSortKey::skSize:
        return SortBy(
            Indexes, Packages, Order.Descending, [](const TAppPackage &P) { return P.SizeOnDisk; },
            [](const TAppPackage &P) { return P.SizeOnDisk >= 0; }, std::less<int64_t>());
    case TSortKey::skInstallDate:
        return SortBy(
            Indexes, Packages, Order.Descending, [](const TAppPackage &P) { return P.InstallDate; },
            [](const TAppPackage &P) { return P.InstallDate != NoInstallDate; }, std::less<TDateTime>());
    case TSortKey::skPublisher:
        return SortBy(Indexes, Packages, Order.Descending, PublisherKey, Always, TextLess);
    }
}
