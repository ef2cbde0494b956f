/*
 * Checks PlanRemoval, which takes a package store and the indexes of the chosen packages and
 * returns a plan: Order, the sequence in which to remove them; Refused, each with a kind, the
 * refused index and the packages given as the reason; and OutsideDependents, packages that were
 * not chosen but depend on one that was. Store builds packages from a short notation, IndexesOf
 * and NamesOf translate between names and store positions, and Refusals renders each refusal
 * through RefusalText with bare names as labels. The table test compares whole name lists, so
 * order matters. Other tests cover family-name matching, shortened dependency lists, sentence
 * wording, determinism under different hash seeds, and stores of thousands of packages.
 */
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
        // Splitting on '>' puts the package name first and its dependencies after it, so "A>B>Fw"
        // gives name A with dependencies B and Fw.
        QStringList Parts = Line.split(QLatin1Char('>'));
        QString Name = Parts.takeFirst();
        TAppPackage P;
        // Only the last character is checked, so a name carries at most one marker, and chop
        // removes it before the name is stored.
        P.IsFramework = Name.endsWith(QLatin1Char('*'));
        P.NonRemovable = Name.endsWith(QLatin1Char('!'));
        if (P.IsFramework || P.NonRemovable)
            Name.chop(1);
        P.Name = Name;
        P.Version = QStringLiteral("1.0.0.0");
        // Full and family names are the bare name plus a fixed suffix, so a dependency written as
        // a bare name links to the store package of that name through its full name.
        P.PackageFullName = Name + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe");
        P.PackageFamilyName = Name + QStringLiteral("_8wekyb3d8bbwe");
        QStringList Full;
        for (const QString &Dependency : Parts)
            Full.append(Dependency + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe"));
        // The list is wrapped in braces and separated by ", ", so a package without dependencies
        // gets "{}".
        P.Dependencies = QLatin1Char('{') + Full.join(QStringLiteral(", ")) + QLatin1Char('}');
        Packages.append(P);
    }
    return Packages;
}

// Indexes come out in the order of Names. A name repeated in Names is added again, which the
// "chosen twice" case relies on, and a name not in the store adds nothing.
QList<int32_t> IndexesOf(const QList<TAppPackage> &Packages, const QStringList &Names)
{
    QList<int32_t> Indexes;
    for (const QString &Name : Names)
        for (int32_t I = 0; I < Packages.size(); ++I)
            if (Packages[I].Name == Name)
                Indexes.append(I);
    return Indexes;
}

// Order and duplicates are kept, so comparing against an expected list also checks the sequence.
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
        // Store uses the short notation. Chosen lists names in the order they are picked. Order,
        // Refused and Outside are the expected plan, and What labels any failing expectation.
        const char *What;
        QStringList Store, Chosen, Order, Refused, Outside;
    };
    // Worked trace: in the shared-framework cases, choosing Vclibs with both apps places it after
    // Weather and Photos. Leaving Photos unchosen refuses Vclibs and reports Photos as an outside
    // dependent. The Main case shows that being depended on refuses a framework but not an app. In
    // the circle case, Fw is needed only by the refused A, so it is refused too, and only Free
    // goes.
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
    // Each case runs all three comparisons, so empty expected lists assert that nothing was
    // refused or left outside.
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
    // The dependency becomes a family name in capitals. For the plan to keep App before Fw and
    // report App as outside when only Fw is chosen, matching must accept family names and ignore
    // letter case.
    Packages[1].Dependencies = QStringLiteral("{FW_8WEKYB3D8BBWE}");
    const TRemovalPlan Plan = PlanRemoval(Packages, {0, 1});
    EXPECT_EQ(NamesOf(Packages, Plan.Order), (QStringList{"App", "Fw"}));
    EXPECT_EQ(NamesOf(Packages, PlanRemoval(Packages, {0}).OutsideDependents), QStringList{"App"});
}

TEST(RemovalOrder, ManyRefusingPackagesAreCountedNotAllNamed)
{
    // Five apps depend on Fw. The refusal names the first three and counts the remaining 5 − 3 =
    // 2, while OutsideDependents still lists all five.
    const QList<TAppPackage> Packages = Store({"Fw*", "A>Fw", "B>Fw", "C>Fw", "D>Fw", "E>Fw"});
    const TRemovalPlan Plan = PlanRemoval(Packages, {0});
    EXPECT_EQ(Refusals(Packages, Plan), QStringList{"Fw: It is a framework that A, B, C and 2 more still depend on."});
    EXPECT_EQ(Plan.OutsideDependents.size(), 5);
}

// The packages a refusal names read as a sentence lists them, and one left over is named, not counted.
TEST(RemovalOrder, TheNamesOfARefusalReadAsASentence)
{
    const struct
    {
        QStringList Store;
        const char *Refusal;
    } Cases[] = {
        {{"Fw*", "A>Fw"}, "Fw: It is a framework that A still depends on."},
        {{"Fw*", "A>Fw", "B>Fw"}, "Fw: It is a framework that A and B still depend on."},
        {{"Fw*", "A>Fw", "B>Fw", "C>Fw"}, "Fw: It is a framework that A, B and C still depend on."},
        {{"Fw*", "A>Fw", "B>Fw", "C>Fw", "D>Fw"}, "Fw: It is a framework that A, B, C and D still depend on."},
        {{"Fw*", "A>Fw", "B>Fw", "C>Fw", "D>Fw", "E>Fw"}, "Fw: It is a framework that A, B, C and 2 more still depend on."},
    };
    // Up to four dependents are all named. At five, the text switches to three names plus a count
    // of 2.
    for (const auto &C : Cases) {
        const QList<TAppPackage> Packages = Store(C.Store);
        EXPECT_EQ(Refusals(Packages, PlanRemoval(Packages, {0})), QStringList{QString::fromUtf8(C.Refusal)});
    }
    // An empty list gives an empty string, and an extra tail such as "4 more" is joined with "and"
    // like a final name.
    EXPECT_EQ(ListedNames({}), QString());
    EXPECT_EQ(ListedNames({"A"}, "4 more"), QStringLiteral("A and 4 more"));
    EXPECT_EQ(NamedOf(6, 5), 6);
    EXPECT_EQ(NamedOf(7, 5), 5);
}

TEST(RemovalOrder, ALongCircleAndALongChainEnd)
{
    // A circle through every package of a large store, and a chain as long: each is worked out
    // once, without walking it again for every package.
    constexpr int32_t Count = 5000;
    QStringList Circle, Chain;
    for (int32_t I = 0; I < Count; ++I) {
        // P(I) depends on P(I + 1), and the last one wraps to P0, giving a single circle through
        // all 5000 packages.
        Circle.append(QStringLiteral("P%1>P%2").arg(I).arg((I + 1) % Count));
        // F0 is a framework with no dependency, and each later F(I) depends on F(I − 1). Removal
        // must therefore start at F4999 and end at F0.
        Chain.append(I == 0 ? QStringLiteral("F0*") : QStringLiteral("F%1*>F%2").arg(I).arg(I - 1));
    }
    QList<int32_t> All(Count);
    std::iota(All.begin(), All.end(), 0);

    const QList<TAppPackage> Round = Store(Circle);
    const TRemovalPlan RoundPlan = PlanRemoval(Round, All);
    EXPECT_TRUE(RoundPlan.Order.isEmpty());
    // Every member of the circle is refused, and the first refusal's Because holds all 5000 of
    // them.
    ASSERT_EQ(RoundPlan.Refused.size(), Count);
    EXPECT_EQ(RoundPlan.Refused[0].Kind, TRefusalKind::rfkCircle);
    EXPECT_EQ(RoundPlan.Refused[0].Because.size(), Count);

    const QList<TAppPackage> Line = Store(Chain);
    const TRemovalPlan LinePlan = PlanRemoval(Line, All);
    ASSERT_EQ(LinePlan.Order.size(), Count);
    EXPECT_EQ(Line[LinePlan.Order.first()].Name, QStringLiteral("F%1").arg(Count - 1));
    EXPECT_EQ(Line[LinePlan.Order.last()].Name, QStringLiteral("F0"));
}

TEST(RemovalOrder, TheSamePackagesChosenInTheSameOrderGiveTheSamePlan)
{
    // Circles that share packages, two frameworks among them: refusing one circle and then
    // looking again let the others' packages go or not, depending on which circle a search met
    // first, and where it started hung on the process's hash seed.
    const QList<TAppPackage> Packages = Store({"Fa*>C", "B>C>Fe", "C>Fa>Fe", "D>B", "Fe*>B>C"});
    const QList<int32_t> Chosen = IndexesOf(Packages, {"Fa", "B", "C", "D", "Fe"});
    const TRemovalPlan First = PlanRemoval(Packages, Chosen);
    EXPECT_EQ(NamesOf(Packages, First.Order), QStringList{"D"});
    const QString Circle =
        QStringLiteral(": Its dependencies run in a circle of 4 packages (Fa \u2192 C \u2192 Fe \u2192 \u2026), so none "
                       "of them can go first.");
    EXPECT_EQ(Refusals(Packages, First), QStringList({"Fa" + Circle, "B" + Circle, "C" + Circle, "Fe" + Circle}));
    // Each reseed changes QHash iteration order, and the plan order and refusal texts must stay
    // the same every time.
    for (int Run = 0; Run < 50; ++Run) {
        QHashSeed::resetRandomGlobalSeed();
        const TRemovalPlan Again = PlanRemoval(Packages, Chosen);
        EXPECT_EQ(Again.Order, First.Order) << Run;
        EXPECT_EQ(Refusals(Packages, Again), Refusals(Packages, First)) << Run;
    }
    // Restores a deterministic seed so that tests run afterwards hash predictably.
    QHashSeed::setDeterministicGlobalSeed();
}

TEST(RemovalOrder, ACircleIsNamedBrieflyWhateverItsLength)
{
    struct TCase
    {
        int32_t Length;
        const char *Text;
    };
    const TCase Cases[] = {
        {1, "It depends on itself, so Windows cannot remove it."},
        {2, "Its dependencies run in a circle (P0 \u2192 P1 \u2192 P0), so none of them can go first."},
        {3, "Its dependencies run in a circle (P0 \u2192 P1 \u2192 P2 \u2192 P0), so none of them can go first."},
        {100, "Its dependencies run in a circle of 100 packages (P0 \u2192 P1 \u2192 P2 \u2192 \u2026), so none of them can go "
              "first."},
        {2500, "Its dependencies run in a circle of 2500 packages (P0 \u2192 P1 \u2192 P2 \u2192 \u2026), so none of them can go "
               "first."},
    };
    for (const TCase &C : Cases) {
        QStringList Lines;
        for (int32_t I = 0; I < C.Length; ++I)
            Lines.append(QStringLiteral("P%1>P%2").arg(I).arg((I + 1) % C.Length));
        const QList<TAppPackage> Packages = Store(Lines);
        QList<int32_t> All(C.Length);
        std::iota(All.begin(), All.end(), 0);
        const TRemovalPlan Plan = PlanRemoval(Packages, All);
        ASSERT_EQ(Plan.Refused.size(), C.Length) << C.Length;
        // The first and last refusals of the circle must share one text. Up to 3 members are
        // listed in full, while the 100 and 2500 cases show the count, three names and an
        // ellipsis.
        for (const TRemovalRefusal &R : {Plan.Refused.first(), Plan.Refused.last()})
            EXPECT_EQ(RefusalText(R, Packages, [](const TAppPackage &P) { return P.Name; }), QString::fromUtf8(C.Text))
                << C.Length;
        // Because keeps the whole circle even when the text is cut short.
        EXPECT_EQ(Plan.Refused.last().Because.size(), C.Length);
    }
}

TEST(RemovalOrder, AFrameworkAShortenedListLeavesOutIsStillNeeded)
{
    // The list names four of six frameworks and the manifest all six: the sixth is still in use.
    QList<TAppPackage> Packages = Store({"Fw1*", "Fw2*", "Fw3*", "Fw4*", "Fw5*", "Fw6*", "App>Fw1>Fw2>Fw3>Fw4"});
    TAppPackage &App = Packages.last();
    // Inserting "..." before the closing brace marks the listed dependencies as shortened.
    // DeclaredDependencies then supplies all six frameworks as entries of name, empty string and
    // version.
    App.Dependencies.replace(QLatin1Char('}'), QStringLiteral("...}"));
    for (int I = 1; I <= 6; ++I)
        App.DeclaredDependencies.append({QStringLiteral("Fw%1").arg(I), QString(), QStringLiteral("1.0.0.0")});
    TRemovalPlan Plan = PlanRemoval(Packages, IndexesOf(Packages, {"Fw6"}));
    EXPECT_EQ(Refusals(Packages, Plan), QStringList{"Fw6: It is a framework that App still depends on."});
    EXPECT_EQ(NamesOf(Packages, Plan.OutsideDependents), QStringList{"App"});
    // Once App is chosen as well, its frameworks stop being blocked, so App goes first and both
    // frameworks follow it.
    Plan = PlanRemoval(Packages, IndexesOf(Packages, {"Fw6", "Fw5", "App"}));
    EXPECT_EQ(NamesOf(Packages, Plan.Order), QStringList({"App", "Fw5", "Fw6"}));
}

TEST(RemovalOrder, ThousandsOfSmallCirclesAreEachRefusedWithTheirPartner)
{
    // Each round of a search for one circle at a time walked the whole set again.
    constexpr int32_t Pairs = 4000;
    QStringList Lines;
    for (int32_t I = 0; I < Pairs; ++I)
        Lines << QStringLiteral("A%1>B%1").arg(I) << QStringLiteral("B%1>A%1").arg(I);
    const QList<TAppPackage> Packages = Store(Lines);
    QList<int32_t> All(Packages.size());
    std::iota(All.begin(), All.end(), 0);
    const TRemovalPlan Plan = PlanRemoval(Packages, All);
    EXPECT_TRUE(Plan.Order.isEmpty());
    ASSERT_EQ(Plan.Refused.size(), 2 * Pairs);
    // The first and last refusals are spot checks. Each must be a circle whose Because holds
    // exactly two packages, one of them the refused package itself.
    for (const int32_t At : {0, 2 * Pairs - 1}) {
        const TRemovalRefusal &R = Plan.Refused[At];
        EXPECT_EQ(R.Kind, TRefusalKind::rfkCircle);
        EXPECT_EQ(NamesOf(Packages, R.Because).size(), 2);
        EXPECT_TRUE(R.Because.contains(R.Index));
    }
}
