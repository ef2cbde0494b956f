#include "Tesk.RemovalOrder.h"

#include <QHash>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A store written in short: "App>Fw" is a package App that depends on Fw; a name ending in "*"
// is a framework, one ending in "!" a system package.
QList<TAppPackage> Store(const QStringList &Lines)
{
    QList<TAppPackage> Packages;
    for (const QString &Line : Lines) {
        QStringList Parts = Line.split(QLatin1Char('>'));
        QString Name = Parts.takeFirst();
        TAppPackage P;
        P.IsFramework = Name.endsWith(QLatin1Char('*'));
        P.NonRemovable = Name.endsWith(QLatin1Char('!'));
        if (P.IsFramework || P.NonRemovable)
            Name.chop(1);
        P.Name = Name;
        P.PackageFullName = Name + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe");
        P.PackageFamilyName = Name + QStringLiteral("_8wekyb3d8bbwe");
        QStringList Full;
        for (const QString &Dependency : Parts)
            Full.append(Dependency + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe"));
        P.Dependencies = QLatin1Char('{') + Full.join(QStringLiteral(", ")) + QLatin1Char('}');
        Packages.append(P);
    }
    return Packages;
}

QList<int32_t> IndexesOf(const QList<TAppPackage> &Packages, const QStringList &Names)
{
    QList<int32_t> Indexes;
    for (const QString &Name : Names)
        for (int32_t I = 0; I < Packages.size(); ++I)
            if (Packages[I].Name == Name)
                Indexes.append(I);
    return Indexes;
}

QStringList NamesOf(const QList<TAppPackage> &Packages, const QList<int32_t> &Indexes)
{
    QStringList Names;
    for (const int32_t I : Indexes)
        Names.append(Packages[I].Name);
    return Names;
}

// "Name: reason" for each refusal.
QStringList Refusals(const QList<TAppPackage> &Packages, const TRemovalPlan &Plan)
{
    QStringList Lines;
    for (const TRemovalRefusal &R : Plan.Refused)
        Lines.append(Packages[R.Index].Name + QStringLiteral(": ")
                     + RefusalText(R, Packages, [](const TAppPackage &P) { return P.Name; }));
    return Lines;
}

} // namespace

TEST(RemovalOrder, DependentsGoBeforeWhatTheyDependOnAndWindowsRefusalsAreLeftOut)
{
    struct TCase
    {
        const char *What;
        QStringList Store, Chosen, Order, Refused, Outside;
    };
    const TCase Cases[] = {
        {"independent packages keep the order chosen", {"A", "B", "C"}, {"C", "A"}, {"C", "A"}, {}, {}},
        {"a chain goes from its end", {"Fw*", "Mid*>Fw", "App>Mid"}, {"Fw", "Mid", "App"}, {"App", "Mid", "Fw"}, {}, {}},
        {"a framework shared by two chosen apps goes after both",
         {"Vclibs*", "Weather>Vclibs", "Photos>Vclibs"},
         {"Vclibs", "Weather", "Photos"},
         {"Weather", "Photos", "Vclibs"},
         {},
         {}},
        {"a framework still needed by an app that stays is refused",
         {"Vclibs*", "Weather>Vclibs", "Photos>Vclibs"},
         {"Vclibs", "Weather"},
         {"Weather"},
         {"Vclibs: It is a framework that Photos still depends on."},
         {"Photos"}},
        {"a system package is refused, and so is the framework it needs",
         {"Vclibs*", "Shell!>Vclibs", "Weather>Vclibs"},
         {"Shell", "Vclibs", "Weather"},
         {"Weather"},
         {"Shell: It is a system package, which Windows does not remove.",
          "Vclibs: It is a framework that Shell still depends on."},
         {}},
        {"a refusal passes down a chain of frameworks",
         {"Base*", "Ui*>Base", "Stays>Ui"},
         {"Base", "Ui"},
         {},
         {"Base: It is a framework that Ui still depends on.", "Ui: It is a framework that Stays still depends on."},
         {"Stays"}},
        {"an app another package depends on may go; the other is named",
         {"Main", "Main.Extra>Main"},
         {"Main"},
         {"Main"},
         {},
         {"Main.Extra"}},
        {"a circle is refused, with its packages in order; what it needs is refused too",
         {"Fw*", "A>B>Fw", "B>C", "C>A", "Free"},
         {"A", "B", "C", "Fw", "Free"},
         {"Free"},
         {"A: Its dependencies run in a circle (A \u2192 B \u2192 C \u2192 A), so none of them can go first.",
          "B: Its dependencies run in a circle (A \u2192 B \u2192 C \u2192 A), so none of them can go first.",
          "C: Its dependencies run in a circle (A \u2192 B \u2192 C \u2192 A), so none of them can go first.",
          "Fw: It is a framework that A still depends on."},
         {}},
        {"a package that depends on itself",
         {"Loop>Loop", "Other"},
         {"Loop", "Other"},
         {"Other"},
         {"Loop: It depends on itself, so Windows cannot remove it."},
         {}},
        {"a package chosen twice goes once", {"A", "B"}, {"A", "A", "B"}, {"A", "B"}, {}, {}},
        {"a dependency on a package not listed is no obstacle", {"App>Gone"}, {"App"}, {"App"}, {}, {}},
    };
    for (const TCase &C : Cases) {
        const QList<TAppPackage> Packages = Store(C.Store);
        const TRemovalPlan Plan = PlanRemoval(Packages, IndexesOf(Packages, C.Chosen));
        EXPECT_EQ(NamesOf(Packages, Plan.Order), C.Order) << C.What;
        EXPECT_EQ(Refusals(Packages, Plan), C.Refused) << C.What;
        EXPECT_EQ(NamesOf(Packages, Plan.OutsideDependents), C.Outside) << C.What;
    }
}

TEST(RemovalOrder, DependenciesByFamilyNameAndCaseAreFollowed)
{
    QList<TAppPackage> Packages = Store({"Fw*", "App"});
    Packages[1].Dependencies = QStringLiteral("{FW_8WEKYB3D8BBWE}");
    const TRemovalPlan Plan = PlanRemoval(Packages, {0, 1});
    EXPECT_EQ(NamesOf(Packages, Plan.Order), (QStringList{"App", "Fw"}));
    EXPECT_EQ(NamesOf(Packages, PlanRemoval(Packages, {0}).OutsideDependents), QStringList{"App"});
}

TEST(RemovalOrder, ManyRefusingPackagesAreCountedNotAllNamed)
{
    const QList<TAppPackage> Packages = Store({"Fw*", "A>Fw", "B>Fw", "C>Fw", "D>Fw", "E>Fw"});
    const TRemovalPlan Plan = PlanRemoval(Packages, {0});
    EXPECT_EQ(Refusals(Packages, Plan), QStringList{"Fw: It is a framework that A, B, C and 2 more still depend on."});
    EXPECT_EQ(Plan.OutsideDependents.size(), 5);
}

TEST(RemovalOrder, ALongCircleAndALongChainEnd)
{
    // A circle through every package of a large store, and a chain as long: each is worked out
    // once, without walking it again for every package.
    constexpr int32_t Count = 5000;
    QStringList Circle, Chain;
    for (int32_t I = 0; I < Count; ++I) {
        Circle.append(QStringLiteral("P%1>P%2").arg(I).arg((I + 1) % Count));
        Chain.append(I == 0 ? QStringLiteral("F0*") : QStringLiteral("F%1*>F%2").arg(I).arg(I - 1));
    }
    QList<int32_t> All(Count);
    std::iota(All.begin(), All.end(), 0);

    const QList<TAppPackage> Round = Store(Circle);
    const TRemovalPlan RoundPlan = PlanRemoval(Round, All);
    EXPECT_TRUE(RoundPlan.Order.isEmpty());
    ASSERT_EQ(RoundPlan.Refused.size(), Count);
    EXPECT_EQ(RoundPlan.Refused[0].Kind, TRefusalKind::rfkCircle);
    EXPECT_EQ(RoundPlan.Refused[0].Because.size(), Count);

    const QList<TAppPackage> Line = Store(Chain);
    const TRemovalPlan LinePlan = PlanRemoval(Line, All);
    ASSERT_EQ(LinePlan.Order.size(), Count);
    EXPECT_EQ(Line[LinePlan.Order.first()].Name, QStringLiteral("F%1").arg(Count - 1));
    EXPECT_EQ(Line[LinePlan.Order.last()].Name, QStringLiteral("F0"));
}
