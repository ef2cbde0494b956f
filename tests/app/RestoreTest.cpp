// Bringing back a removed package: whether it can come back, worked out for the rows shown.

#include "AppTest.h"

#include "Pakvista.RestoreState.h"

#include <QDir>

TEST(RestoreState, WhatARemovedPackageCanBecome)
{
    struct Case
    {
        const char *What;
        TRemovedPackage Package;
        bool Installed, ManifestKept;
        TRestoreState State;
    };
    const TRemovedPackage Store{QStringLiteral("A_1.0.0.0_x64__8wekyb3d8bbwe"), QStringLiteral("C:\\Apps\\A"),
                                QStringLiteral("A_8wekyb3d8bbwe"), true};
    TRemovedPackage Sideloaded = Store;
    Sideloaded.StoreSigned = false;
    TRemovedPackage Older = Store; // a line written before the family name was kept
    Older.FamilyName.clear();
    const Case Cases[] = {
        {"no removal", TRemovedPackage(), false, false, TRestoreState::rsNotARemoval},
        {"installed again since", Store, true, true, TRestoreState::rsInstalled},
        {"files kept", Store, false, true, TRestoreState::rsRestorable},
        {"files kept, not from the Store", Sideloaded, false, true, TRestoreState::rsRestorable},
        {"files gone, from the Store", Store, false, false, TRestoreState::rsInStore},
        {"files gone, not from the Store", Sideloaded, false, false, TRestoreState::rsGone},
        {"files gone, no family name kept", Older, false, false, TRestoreState::rsGone},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(RestoreStateOf(C.Package, C.Installed, C.ManifestKept), C.State) << C.What;
}

TEST(RestoreState, OnlyTheRowsAskedForAreWorkedOutOffTheWindowsThread)
{
    TFixtureRoot Root;
    QList<TRemovedPackage> Packages;
    for (int I = 0; I < 200; ++I) {
        const QString Folder = Root.Path() + QStringLiteral("/Apps/App%1").arg(I);
        if (I % 2 == 0)
            Root.WriteFile(QStringLiteral("Apps/App%1/AppxManifest.xml").arg(I), "<Package/>");
        Packages.append({QStringLiteral("App%1_1.0.0.0_x64__8wekyb3d8bbwe").arg(I), Folder,
                         QStringLiteral("App%1_8wekyb3d8bbwe").arg(I), I % 3 == 0});
    }
    Packages[7].FullName.clear(); // a line that is no removal
    QList<int32_t> Told;
    TRestoreStates States(Packages, {QStringLiteral("APP4_1.0.0.0_X64__8WEKYB3D8BBWE")},
                          [&](const QList<int32_t> &Rows) { Told += Rows; });
    for (int32_t Row = 0; Row < 10; ++Row)
        States.Want(Row);
    ASSERT_TRUE(WaitUntil([&] {
        for (int32_t Row = 0; Row < 10; ++Row)
            if (States.State(Row) == TRestoreState::rsNotWorkedOut)
                return false;
        return true;
    }));
    EXPECT_EQ(States.State(0), TRestoreState::rsRestorable);
    EXPECT_EQ(States.State(1), TRestoreState::rsGone);
    EXPECT_EQ(States.State(3), TRestoreState::rsInStore);
    EXPECT_EQ(States.State(4), TRestoreState::rsInstalled); // known without the disk, whatever the case
    EXPECT_EQ(States.State(7), TRestoreState::rsNotARemoval);
    for (int32_t Row = 10; Row < 200; ++Row)
        ASSERT_EQ(States.State(Row), TRestoreState::rsNotWorkedOut) << Row; // never asked for
    for (const int32_t Row : std::as_const(Told))
        EXPECT_LT(Row, 10);

    // Restored since: worked out anew.
    States.SetInstalled(Packages[0].FullName);
    EXPECT_EQ(States.State(0), TRestoreState::rsNotWorkedOut);
    States.Want(0);
    EXPECT_EQ(States.State(0), TRestoreState::rsInstalled);
}
