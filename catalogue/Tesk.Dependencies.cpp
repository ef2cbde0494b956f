#include "Tesk.Dependencies.h"

#include <QSet>

namespace {

// The architecture this program is built for: what a neutral app's dependencies are resolved in.
const QString SystemArchitecture = QStringLiteral("x64");

bool IsNeutral(QStringView Architecture) { return Architecture.compare(QLatin1String("neutral"), Qt::CaseInsensitive) == 0; }

// How well a package of one architecture serves a dependent of another, as Windows resolves a
// dependency: 2 its own architecture (the system's for a neutral dependent), 1 neutral, 0 not at
// all (an x64 app cannot load an x86 framework, nor the other way round). A dependent whose
// architecture the list does not give is served by any.
int Suitability(const QString &Dependent, const QString &Candidate)
{
    const QString &Wanted = IsNeutral(Dependent) ? SystemArchitecture : Dependent;
    if (Candidate.compare(Wanted, Qt::CaseInsensitive) == 0)
        return 2;
    return IsNeutral(Candidate) || Dependent.isEmpty() ? 1 : 0;
}

// A full name's parts: Name_Version_Architecture_ResourceId_PublisherId.
constexpr qsizetype FullNameParts = 5;

// Whether a full name is a resource package's: its resource ID is given ("split.scale-100"); a
// bundle's "~" is none.
bool IsResourceFullName(const QString &FullName)
{
    qsizetype Separators[FullNameParts - 1];
    qsizetype Found = 0;
    for (qsizetype I = 0; I < FullName.size(); ++I)
        if (FullName[I] == QLatin1Char('_')) {
            if (Found == FullNameParts - 1)
                return false;
            Separators[Found++] = I;
        }
    if (Found != FullNameParts - 1)
        return false;
    const QStringView ResourceId = QStringView(FullName).sliced(Separators[2] + 1, Separators[3] - Separators[2] - 1);
    return !ResourceId.isEmpty() && ResourceId != QLatin1String("~");
}

// A family name is Name_PublisherId: no version, architecture or resource ID.
bool IsFamilyName(const QString &Name) { return Name.count(QLatin1Char('_')) == 1; }

QString IdentityNameOf(const QString &FullName) { return FullName.section(QLatin1Char('_'), 0, 0); }

// A name as names are compared, case ignored: package names are nearly always ASCII, which is
// lowered here without the tables full case folding looks through.
QString Folded(const QString &Name)
{
    const char16_t *Text = reinterpret_cast<const char16_t *>(Name.constData());
    const qsizetype Length = Name.size();
    qsizetype Upper = -1;
    for (qsizetype I = 0; I < Length; ++I) {
        if (Text[I] >= 0x80)
            return Name.toCaseFolded();
        if (Upper < 0 && Text[I] >= u'A' && Text[I] <= u'Z')
            Upper = I;
    }
    if (Upper < 0)
        return Name;
    QString Lower = Name;
    char16_t *Out = reinterpret_cast<char16_t *>(Lower.data());
    for (qsizetype I = Upper; I < Length; ++I)
        if (Out[I] >= u'A' && Out[I] <= u'Z')
            Out[I] = static_cast<char16_t>(Out[I] + (u'a' - u'A'));
    return Lower;
}

// A few names, case-folded: a search through a short list beats a hash set's allocations, and a
// long list (a package that names thousands) gets a set.
class TNameSet
{
public:
    bool Contains(const QString &Folded) const { return FSet.isEmpty() ? FNames.contains(Folded) : FSet.contains(Folded); }
    void Insert(const QString &Folded)
    {
        if (!FSet.isEmpty()) {
            FSet.insert(Folded);
        } else if (FNames.size() < ShortList) {
            FNames.append(Folded);
        } else {
            FSet = QSet<QString>(FNames.begin(), FNames.end());
            FSet.insert(Folded);
        }
    }

private:
    static constexpr qsizetype ShortList = 16;
    QStringList FNames;
    QSet<QString> FSet;
};

} // namespace

uint64_t PackageVersionNumber(const QString &Version)
{
    // Read in place: a store's resolution reads a version for every request of every package.
    uint64_t Number = 0;
    QStringView Rest(Version);
    for (qsizetype I = 0; I < 4; ++I) {
        const qsizetype Dot = Rest.indexOf(QLatin1Char('.'));
        const QStringView Text = (Dot < 0 ? Rest : Rest.first(Dot)).trimmed();
        // Plain digits, as versions nearly always are, are read here; anything else as Qt reads it.
        bool Ok = !Text.isEmpty() && Text.size() <= 9;
        uint Part = 0;
        for (qsizetype C = 0; Ok && C < Text.size(); ++C) {
            Ok = Text[C] >= QLatin1Char('0') && Text[C] <= QLatin1Char('9');
            Part = Part * 10 + (Text[C].unicode() - u'0');
        }
        if (!Ok)
            Part = Text.toUInt(&Ok);
        Number = (Number << 16) | (Ok ? std::min<uint>(Part, 0xFFFF) : 0);
        Rest = Dot < 0 ? QStringView() : Rest.sliced(Dot + 1);
    }
    return Number;
}

TDependencyGraph::TDependencyGraph(const QList<TAppPackage> &Packages)
{
    const int32_t Count = static_cast<int32_t>(Packages.size());
    FNodes.resize(Count);
    FFullNames.reserve(Count);
    QStringList NameKeys(Count); // each package's identity name, case-folded
    FVersions.resize(Count);
    for (int32_t I = 0; I < Count; ++I) {
        const TAppPackage &P = Packages[I];
        FVersions[I] = PackageVersionNumber(P.Version);
        if (const QString FullName = Folded(P.PackageFullName); !FFullNames.contains(FullName))
            FFullNames.insert(FullName, I); // the first of a name is the one found
        if (!P.PackageFamilyName.isEmpty())
            FFamilies[Folded(P.PackageFamilyName)].append(I);
        NameKeys[I] = Folded(P.Name);
        if (!P.Name.isEmpty() && !P.IsResourcePackage)
            FNames[NameKeys[I]].append(I);
    }

    // The names packages give of their dependencies repeat from package to package (the same
    // frameworks): each is folded once.
    QHash<QString, QString> FoldedNames;
    auto FoldedOnce = [&FoldedNames](const QString &Name) {
        if (const auto Known = FoldedNames.constFind(Name); Known != FoldedNames.constEnd())
            return *Known;
        return *FoldedNames.insert(Name, Folded(Name));
    };
    // Which package last took each package as a dependency: a package named twice counts once.
    QList<int32_t> TakenBy(Count, -1);
    // Requests among many packages of one name are resolved once each.
    QHash<QString, int32_t> Resolved;
    for (int32_t I = 0; I < Count; ++I) {
        const TAppPackage &P = Packages[I];
        TNode &Node = FNodes[I];
        auto TakeInstalled = [&](int32_t D) {
            if (TakenBy[D] == I)
                return;
            TakenBy[D] = I;
            Node.Needs.append({TDependencyKind::dkInstalled, D, Packages[D].PackageFullName});
            Node.DependsOn.append(D);
        };
        // The identity names already served, so the manifest's requests for them are not made again.
        TNameSet Served, Declared, NotListed;
        QStringList DeclaredKeys; // each request's name, case-folded once for both passes
        DeclaredKeys.reserve(P.DeclaredDependencies.size());
        for (const TPackageDependency &Wanted : P.DeclaredDependencies) {
            DeclaredKeys.append(FoldedOnce(Wanted.Name));
            Declared.Insert(DeclaredKeys.last());
        }

        bool Complete = true;
        const QStringList Listed = DependencyNames(P, Complete);
        Node.Shortened = !Complete;
        for (const QString &Name : Listed) {
            const QString Key = FoldedOnce(Name);
            int32_t D = FFullNames.value(Key, -1);
            if (D < 0 && IsFamilyName(Name))
                D = ByFamily(Packages, Key, P.Architecture);
            if (D >= 0) {
                TakeInstalled(D);
                if (!P.DeclaredDependencies.isEmpty())
                    Served.Insert(NameKeys[D]);
                continue;
            }
            // Windows names only packages it has: one the list does not hold is of a kind it
            // leaves out (resource and optional packages), never missing.
            if (NotListed.Contains(Key))
                continue;
            NotListed.Insert(Key);
            const QString Identity = IdentityNameOf(Key);
            TDependencyKind Kind = TDependencyKind::dkOptional;
            if (IsResourceFullName(Name))
                Kind = TDependencyKind::dkResource;
            else if (Declared.Contains(Identity))
                Kind = TDependencyKind::dkNotListed;
            if (Kind == TDependencyKind::dkNotListed)
                Served.Insert(Identity);
            Node.Needs.append({Kind, -1, Name});
        }

        for (qsizetype W = 0; W < P.DeclaredDependencies.size(); ++W) {
            const TPackageDependency &Wanted = P.DeclaredDependencies[W];
            const QString &Identity = DeclaredKeys[W];
            if (Served.Contains(Identity))
                continue;
            Served.Insert(Identity);
            const int32_t Found = ByIdentity(Packages, Identity, Wanted, P.Architecture, Resolved);
            if (Found >= 0) {
                TakeInstalled(Found);
            } else {
                Node.Needs.append({TDependencyKind::dkMissing, -1, Wanted.Name});
                Node.Missing = true;
            }
        }
    }
    for (int32_t I = 0; I < Count; ++I)
        for (const int32_t D : std::as_const(FNodes[I].DependsOn))
            FNodes[D].UsedBy.append(I);
}

int32_t TDependencyGraph::ByFullName(const QString &FullName) const { return FFullNames.value(Folded(FullName), -1); }

int32_t TDependencyGraph::ByFamily(const QList<TAppPackage> &Packages, const QString &Family, const QString &Architecture) const
{
    int32_t Best = -1;
    int BestSuitability = 0;
    for (const int32_t C : FFamilies.value(Family))
        if (const int Suits = Suitability(Architecture, Packages[C].Architecture); Suits > BestSuitability) {
            Best = C;
            BestSuitability = Suits;
        }
    return Best;
}

int32_t TDependencyGraph::ByIdentity(const QList<TAppPackage> &Packages, const QString &Identity,
                                     const TPackageDependency &Wanted, const QString &Architecture,
                                     QHash<QString, int32_t> &Resolved) const
{
    const auto Candidates = FNames.constFind(Identity);
    if (Candidates == FNames.constEnd())
        return -1;
    // Most names have a package or two (a framework in two architectures); a name with many
    // (a crafted store) has each distinct request worked out once.
    constexpr qsizetype FewCandidates = 8;
    QString Request;
    if (Candidates->size() > FewCandidates) {
        Request = Identity + QLatin1Char('\n') + Wanted.Publisher + QLatin1Char('\n') + Wanted.MinVersion + QLatin1Char('\n')
                  + Folded(Architecture);
        if (const auto Known = Resolved.constFind(Request); Known != Resolved.constEnd())
            return *Known;
    }
    const uint64_t Least = PackageVersionNumber(Wanted.MinVersion);
    int32_t Best = -1;
    int BestSuitability = 0;
    uint64_t BestVersion = 0;
    for (const int32_t C : *Candidates) {
        const TAppPackage &Candidate = Packages[C];
        if (!Wanted.Publisher.isEmpty() && !Candidate.Publisher.isEmpty()
            && Candidate.Publisher.compare(Wanted.Publisher, Qt::CaseInsensitive) != 0)
            continue;
        const uint64_t Version = FVersions[C];
        const int Suits = Suitability(Architecture, Candidate.Architecture);
        if (Suits == 0 || Version < Least)
            continue;
        // The best architecture, and of that the highest version, as Windows picks.
        if (Suits > BestSuitability || (Suits == BestSuitability && Version > BestVersion)) {
            Best = C;
            BestSuitability = Suits;
            BestVersion = Version;
        }
    }
    if (!Request.isEmpty())
        Resolved.insert(Request, Best);
    return Best;
}

int32_t TDependencyGraph::IndexOf(const QString &Name) const
{
    if (const int32_t I = ByFullName(Name); I >= 0)
        return I;
    const QList<int32_t> Family = FFamilies.value(Folded(Name));
    return Family.isEmpty() ? -1 : Family.first();
}
