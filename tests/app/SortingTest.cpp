// The orders of the package list: the sort itself, the button and menu that choose it, and the
// setting that remembers it.

#include "AppTest.h"

#include "Pakvista.Settings.h"
#include "Pakvista.Sorting.h"

namespace {

TAppPackage Record(const char *Name, int64_t Size, TDateTime Date, const char *Display = "", const char *Publisher = "")
{
    TAppPackage P;
    P.Name = QLatin1String(Name);
    P.PackageFullName = P.Name + QStringLiteral("_1_x64__p");
    P.SizeOnDisk = Size;
    P.InstallDate = Date;
    P.DisplayName = QLatin1String(Display);
    P.PublisherDisplayName = QLatin1String(Publisher);
    return P;
}

QStringList Sorted(const QList<TAppPackage> &Packages, TSortOrder Order)
{
    QList<int32_t> Indexes(Packages.size());
    std::iota(Indexes.begin(), Indexes.end(), 0);
    SortPackageIndexes(Indexes, Packages, Order);
    QStringList Names;
    for (const int32_t I : Indexes)
        Names.append(Packages[I].Name);
    return Names;
}

} // namespace

TEST(Sorting, KeysDirectionsTiesAndMissingValues)
{
    // The list's own order: C, a, B, D, E. Sizes tie for a and D; B's size was not measured and
    // E's folder could not be read; D has no install date.
    const QList<TAppPackage> Packages = {
        Record("C", 300, 45000.5, "zebra", "Fabrikam"),        Record("a", 100, 45001.0, "Apple", "contoso"),
        Record("B", SizeNotMeasured, 44000.0, "", "Contoso"),  Record("D", 100, NoInstallDate, "mango", ""),
        Record("E", SizeUnknown, 45000.5, "Banana", "Adatum"),
    };
    struct TCase
    {
        TSortOrder Order;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {{TSortKey::skName, false}, {"C", "a", "B", "D", "E"}}, // the list's own order
        {{TSortKey::skName, true}, {"E", "D", "B", "a", "C"}},
        {{TSortKey::skSize, false}, {"a", "D", "C", "B", "E"}}, // ties in list order, unmeasured last
        {{TSortKey::skSize, true}, {"C", "a", "D", "B", "E"}},  // still last when descending
        {{TSortKey::skInstallDate, false}, {"B", "C", "E", "a", "D"}},
        {{TSortKey::skInstallDate, true}, {"a", "C", "E", "B", "D"}},
        {{TSortKey::skDisplayName, false}, {"a", "B", "E", "D", "C"}}, // B shows its own name; case ignored
        {{TSortKey::skPublisher, false}, {"D", "E", "a", "B", "C"}},   // D falls back to an empty publisher
        {{TSortKey::skPublisher, true}, {"C", "a", "B", "E", "D"}},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(Sorted(Packages, C.Order), C.Expected) << SortCaption(C.Order).toStdString();
}

class SortingTest : public TMainFormTest
{
protected:
    // Three packages of three sizes; the first two with the install date the store keeps.
    TForm1 &StartWithThreePackages()
    {
        const char *Names[] = {"Contoso.Small", "Contoso.Large", "Contoso.Middle"};
        const int Sizes[] = {10, 3000, 400};
        const char *Dates[] = {"2024-03-01T10:00:00Z", "2023-01-01T08:00:00Z", ""};
        for (int I = 0; I < 3; ++I) {
            TFixturePackage P;
            P.Name = QLatin1String(Names[I]);
            if (*Dates[I])
                P.State = QStringLiteral("InstallDate=%1\n").arg(QLatin1String(Dates[I]));
            const QString Folder = AddPackage(P);
            Root.WriteFile(Folder.mid(Root.Path().size() + 1) + QStringLiteral("/data.bin"), QByteArray(Sizes[I] * 1024, 'x'));
        }
        TForm1 &F = StartForm();
        EXPECT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
        return F;
    }

    static QStringList Rows()
    {
        QStringList Shown;
        for (const int32_t I : VisibleIndexes)
            Shown.append(Packages[I].Name);
        return Shown;
    }

    // The order is kept in the run's settings; the other tests start from the list's own.
    struct TPutBack
    {
        ~TPutBack() { SaveSortOrder(TSortOrder()); }
    } PutBack;
};

TEST_F(SortingTest, TheOrderIsChosenKeptBySearchAndRemembered)
{
    TForm1 &F = StartWithThreePackages();
    EXPECT_EQ(F.Sort_Order->Text(), QStringLiteral("N\u2191"));
    EXPECT_EQ(Rows(), (QStringList{"Contoso.Large", "Contoso.Middle", "Contoso.Small"}));

    F.SetSortOrder({TSortKey::skSize, false});
    EXPECT_EQ(Rows(), (QStringList{"Contoso.Small", "Contoso.Middle", "Contoso.Large"}));
    // The search keeps the order.
    F.Search_Filter->SetText(QStringLiteral("l"));
    EXPECT_EQ(Rows(), (QStringList{"Contoso.Small", "Contoso.Middle", "Contoso.Large"}));
    F.Search_Filter->SetText(QString());
    F.SetSortOrder({TSortKey::skSize, true});
    EXPECT_EQ(F.Sort_Order->Text(), QStringLiteral("S\u2193"));
    EXPECT_EQ(F.Sort_Order->Hint(), QStringLiteral("Sorted by size on disk, descending"));
    EXPECT_EQ(Rows(), (QStringList{"Contoso.Large", "Contoso.Middle", "Contoso.Small"}));

    // The next window starts in the order left.
    F.Close();
    EXPECT_EQ(LoadSortOrder(), (TSortOrder{TSortKey::skSize, true}));
    Form.reset();
    TForm1 &Again = StartForm();
    EXPECT_EQ(Again.SortOrder(), (TSortOrder{TSortKey::skSize, true}));
    EXPECT_EQ(Rows(), (QStringList{"Contoso.Large", "Contoso.Middle", "Contoso.Small"}));
}

TEST_F(SortingTest, TheInstallDateOrdersTheListAndShowsInTheDetails)
{
    TForm1 &F = StartWithThreePackages();
    F.SetSortOrder({TSortKey::skInstallDate, false});
    EXPECT_EQ(Rows(), (QStringList{"Contoso.Large", "Contoso.Small", "Contoso.Middle"}));

    // The install date in the details panel, in local time; where the store keeps none, the
    // folder's own creation time.
    F.ShowPackage(IndexOfPackage(Packages[VisibleIndexes[0]].PackageFullName));
    EXPECT_EQ(
        F.Pkg_InstallDate->Caption(),
        QStringLiteral("Installed: ")
            + QDateTime(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    F.ShowPackage(VisibleIndexes[2]);
    EXPECT_NE(F.Pkg_InstallDate->Caption(), QStringLiteral("Installed: unknown"));
    EXPECT_EQ(InstallDateText(NoInstallDate), QStringLiteral("unknown"));
}
