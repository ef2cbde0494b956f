#include "Standin.PackageStore.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Xml.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString ManifestFileName = QStringLiteral("AppxManifest.xml");
const QString StateFileName = QStringLiteral("AppxState.ini");
// A state file holds a dozen short lines; anything larger is not one.
constexpr qint64 MaxStateFileSize = 64 * 1024;

bool IsTrue(const QString &Value) { return Value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

void ReadManifestIdentity(const QString &Folder, TStorePackage &Package)
{
    pugi::xml_document Document;
    try {
        LoadXmlFile(Folder + QLatin1Char('/') + ManifestFileName, Document);
    } catch (const Exception &) {
        return; // a missing or broken manifest leaves the identity to AppxState.ini
    }
    const pugi::xml_node Root = Document.document_element();
    const pugi::xml_node Identity = Root.child("Identity");
    Package.Name = XmlAttribute(Identity, "Name");
    Package.Publisher = XmlAttribute(Identity, "Publisher");
    Package.Version = XmlAttribute(Identity, "Version");
    Package.ResourceId = XmlAttribute(Identity, "ResourceId");
    const QString Architecture = XmlAttribute(Identity, "ProcessorArchitecture");
    if (!Architecture.isEmpty())
        Package.Architecture = Architecture.toLower();
    const pugi::xml_node Properties = Root.child("Properties");
    Package.IsFramework = IsTrue(XmlText(Properties.child("Framework")));
    Package.IsResourcePackage = IsTrue(XmlText(Properties.child("ResourcePackage")));
    for (pugi::xml_node Dependency : Root.child("Dependencies").children("PackageDependency"))
        Package.Dependencies.append(
            {XmlAttribute(Dependency, "Name"), XmlAttribute(Dependency, "Publisher"), XmlAttribute(Dependency, "MinVersion")});
    for (pugi::xml_node Application : Root.child("Applications").children("Application"))
        Package.Applications.append({XmlAttribute(Application, "Id"), XmlAttribute(Application, "Executable")});
}

void ReadState(const QString &Folder, TStorePackage &Package)
{
    QStringList Lines;
    try {
        Lines = LoadStringsFromFile(Folder + QLatin1Char('/') + StateFileName, nullptr, MaxStateFileSize);
    } catch (const EInOutError &) {
        return;
    }
    struct Field { const char *Key; QString TStorePackage::*Text; bool TStorePackage::*Flag; };
    static const Field Fields[] = {
        {"Name", &TStorePackage::Name, nullptr},
        {"Publisher", &TStorePackage::Publisher, nullptr},
        {"Version", &TStorePackage::Version, nullptr},
        {"ProcessorArchitecture", &TStorePackage::Architecture, nullptr},
        {"ResourceId", &TStorePackage::ResourceId, nullptr},
        {"SignatureKind", &TStorePackage::SignatureKind, nullptr},
        {"Status", &TStorePackage::Status, nullptr},
        {"IsFramework", nullptr, &TStorePackage::IsFramework},
        {"IsResourcePackage", nullptr, &TStorePackage::IsResourcePackage},
        {"IsBundle", nullptr, &TStorePackage::IsBundle},
        {"IsDevelopmentMode", nullptr, &TStorePackage::IsDevelopmentMode},
        {"NonRemovable", nullptr, &TStorePackage::NonRemovable},
        {"IsPartiallyStaged", nullptr, &TStorePackage::IsPartiallyStaged},
        {"InstalledForOtherUsers", nullptr, &TStorePackage::InstalledForOtherUsers},
        {"Provisioned", nullptr, &TStorePackage::Provisioned},
        {"RegisteredForThisUser", nullptr, &TStorePackage::RegisteredForThisUser},
    };
    for (const QString &Line : Lines) {
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        if (Line.startsWith(QLatin1Char('#')) || Line.startsWith(QLatin1Char(';')) || Equals < 0)
            continue;
        const QString Key = Line.left(Equals).trimmed();
        const QString Value = Line.mid(Equals + 1).trimmed();
        if (Key.compare(QLatin1String("Registration"), Qt::CaseInsensitive) == 0)
            Package.RegistrationBroken = Value.compare(QLatin1String("Broken"), Qt::CaseInsensitive) == 0;
        if (Key.compare(QLatin1String("RemovalSeconds"), Qt::CaseInsensitive) == 0) {
            bool Ok = false;
            const double Seconds = Value.toDouble(&Ok);
            // At most a day: a typing slip must not leave a removal waiting for ever.
            Package.RemovalMilliseconds = Ok && Seconds > 0 ? static_cast<int64_t>(std::min(Seconds, 86400.0) * 1000) : 0;
        }
        for (const Field &F : Fields) {
            if (Key.compare(QLatin1String(F.Key), Qt::CaseInsensitive) != 0)
                continue;
            if (F.Text)
                Package.*F.Text = F.Text == &TStorePackage::Architecture ? Value.toLower() : Value;
            else
                Package.*F.Flag = IsTrue(Value);
        }
    }
}

QString DisplayArchitecture(const QString &Architecture)
{
    static const QList<QPair<QString, QString>> Names = {
        {QStringLiteral("x64"), QStringLiteral("X64")},       {QStringLiteral("x86"), QStringLiteral("X86")},
        {QStringLiteral("arm"), QStringLiteral("Arm")},       {QStringLiteral("arm64"), QStringLiteral("Arm64")},
        {QStringLiteral("neutral"), QStringLiteral("Neutral")}, {QStringLiteral("x86a64"), QStringLiteral("X86OnArm64")},
    };
    for (const auto &[Lower, Display] : Names)
        if (Lower == Architecture)
            return Display;
    return Architecture;
}

QString BooleanText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

// The installed packages by identity name, case-folded as Windows compares names, each name's
// packages in store order. Resource packages serve no dependency.
using TPackagesByName = QHash<QString, QList<const TStorePackage *>>;

TPackagesByName IndexByName(const QList<TStorePackage> &Packages)
{
    TPackagesByName Index;
    Index.reserve(Packages.size());
    for (const TStorePackage &Package : Packages)
        if (!Package.IsResourcePackage)
            Index[Package.Name.toCaseFolded()].append(&Package);
    return Index;
}

// The architecture the stand-in's Windows runs: what a neutral package's dependencies take.
const QString SystemArchitecture = QStringLiteral("x64");
const QString NeutralArchitecture = QStringLiteral("neutral");

// How well a package of one architecture serves a dependent of another, as Windows resolves a
// dependency: 2 its own architecture (the system's for a neutral dependent), 1 neutral, 0 not
// at all (an x64 app cannot load an x86 framework, nor the other way round).
int Suitability(const QString &Dependent, const QString &Candidate)
{
    const QString &Wanted = Dependent == NeutralArchitecture ? SystemArchitecture : Dependent;
    if (Candidate == Wanted)
        return 2;
    return Candidate == NeutralArchitecture ? 1 : 0;
}

// A version as one number, four parts of 16 bits; what is missing or not a number counts as 0.
uint64_t VersionNumber(const QString &Version)
{
    uint64_t Number = 0;
    const QList<QStringView> Parts = QStringView(Version).split(QLatin1Char('.'));
    for (qsizetype I = 0; I < 4; ++I)
        Number = (Number << 16) | (I < Parts.size() ? std::min(Parts[I].toUInt(), 0xFFFFu) : 0u);
    return Number;
}

// The installed package a dependency resolves to, as Windows resolves one: of that name (case
// ignored) and publisher, at least the version asked for, in the architecture that suits the
// dependent best, and of that the highest version; null when none can serve it.
const TStorePackage *ResolveDependency(const TPackagesByName &Index, const TStoreDependency &Wanted, const QString &Architecture)
{
    const uint64_t Least = VersionNumber(Wanted.MinVersion);
    const TStorePackage *Best = nullptr;
    int BestSuitability = 0;
    uint64_t BestVersion = 0;
    for (const TStorePackage *Candidate : Index.value(Wanted.Name.toCaseFolded())) {
        if (!Wanted.Publisher.isEmpty() && Candidate->Publisher.compare(Wanted.Publisher, Qt::CaseInsensitive) != 0)
            continue;
        const int Suits = Suitability(Architecture, Candidate->Architecture);
        const uint64_t Version = VersionNumber(Candidate->Version);
        if (Suits == 0 || Version < Least)
            continue;
        if (Suits > BestSuitability || (Suits == BestSuitability && Version > BestVersion)) {
            Best = Candidate;
            BestSuitability = Suits;
            BestVersion = Version;
        }
    }
    return Best;
}

} // namespace

QString PublisherIdOf(const QString &Publisher)
{
    QByteArray Utf16;
    for (QChar C : Publisher) {
        Utf16.append(static_cast<char>(C.unicode() & 0xFF));
        Utf16.append(static_cast<char>(C.unicode() >> 8));
    }
    const QByteArray Hash = QCryptographicHash::hash(Utf16, QCryptographicHash::Sha256);
    uint64_t Bits = 0;
    for (int I = 0; I < 8; ++I)
        Bits = (Bits << 8) | static_cast<uchar>(Hash[I]);

    // 64 bits and one zero bit make 13 groups of five, most significant first.
    static const char Alphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";
    QString Result;
    for (int Group = 0; Group < 13; ++Group) {
        const int Shift = 59 - 5 * Group;
        const uint64_t Index = Shift >= 0 ? (Bits >> Shift) & 0x1F : (Bits << -Shift) & 0x1F;
        Result += QLatin1Char(Alphabet[Index]);
    }
    return Result;
}

QString TStorePackage::PublisherId() const { return PublisherIdOf(Publisher); }

QString TStorePackage::FamilyName() const { return Name + QLatin1Char('_') + PublisherId(); }

QString TStorePackage::FullName() const
{
    return QStringList{Name, Version, Architecture, ResourceId, PublisherId()}.join(QLatin1Char('_'));
}

TStorePackage ReadStorePackage(const QString &Folder)
{
    TStorePackage Package;
    Package.InstallLocation = Folder;
    Package.Architecture = QStringLiteral("neutral");
    ReadManifestIdentity(Folder, Package);
    ReadState(Folder, Package);
    if (Package.Name.isEmpty())
        Package.Name = QDir(Folder).dirName();
    return Package;
}

namespace {

bool IsControl(QChar C)
{
    return C.category() == QChar::Other_Control || C.category() == QChar::Separator_Line || C.category() == QChar::Separator_Paragraph;
}

// The forms Windows accepts for an identity's values, each matched against the whole value.
struct TIdentityRule
{
    TIdentityRule(const char *AWhat, QString TStorePackage::*AValue, const QString &Pattern, const char *AFormText)
        : What(AWhat), Value(AValue), Form(QRegularExpression::anchoredPattern(Pattern)), FormText(AFormText)
    {
    }
    QLatin1String What;
    QString TStorePackage::*Value;
    QRegularExpression Form;
    QLatin1String FormText;
};

const TIdentityRule IdentityRules[] = {
    {"Name", &TStorePackage::Name, QStringLiteral("[A-Za-z0-9.\\-]{3,50}"), "3 to 50 letters, digits, dots and hyphens"},
    {"Publisher", &TStorePackage::Publisher, QStringLiteral("(\\S(.{0,8190}\\S)?)?"), "at most 8192 characters without blanks around them"},
    {"Version", &TStorePackage::Version, QStringLiteral("(0|[1-9]\\d{0,4})(\\.(0|[1-9]\\d{0,4})){3}"), "four numbers separated by dots"},
    {"ProcessorArchitecture", &TStorePackage::Architecture, QStringLiteral("x86|x64|arm|arm64|neutral|x86a64"),
     "x86, x64, arm, arm64, neutral or x86a64"},
    {"ResourceId", &TStorePackage::ResourceId, QStringLiteral("~|[A-Za-z0-9.\\-]{0,30}"), "at most 30 letters, digits, dots and hyphens"},
};

bool VersionPartsFit(const QString &Version)
{
    for (const QStringView Part : QStringView(Version).split(QLatin1Char('.')))
        if (Part.toUInt() > 65535)
            return false;
    return true;
}

} // namespace

QString RegistrationProblem(const TStorePackage &Package)
{
    QString Folder = QDir(Package.InstallLocation).dirName();
    std::replace_if(Folder.begin(), Folder.end(), IsControl, QLatin1Char('?'));
    const QString Refused = QStringLiteral("; it is not registered.");

    // A control character, a line break among them, in any value or in the folder's name.
    const QList<QPair<QLatin1String, const QString *>> Values = {
        {QLatin1String("Name"), &Package.Name},
        {QLatin1String("Publisher"), &Package.Publisher},
        {QLatin1String("Version"), &Package.Version},
        {QLatin1String("ProcessorArchitecture"), &Package.Architecture},
        {QLatin1String("ResourceId"), &Package.ResourceId},
        {QLatin1String("SignatureKind"), &Package.SignatureKind},
        {QLatin1String("Status"), &Package.Status},
        {QLatin1String("The install folder"), &Package.InstallLocation},
    };
    for (const auto &[What, Value] : Values)
        if (std::any_of(Value->begin(), Value->end(), IsControl))
            return QStringLiteral("%1 of the package in \"%2\" holds a control character").arg(What, Folder) + Refused;

    // Each identity value in its form: no blanks around it, nothing outside its characters.
    for (const TIdentityRule &Rule : IdentityRules) {
        const QString &Value = Package.*Rule.Value;
        if (!Rule.Form.match(Value).hasMatch() || (Rule.Value == &TStorePackage::Version && !VersionPartsFit(Value)))
            return QStringLiteral("%1 \"%2\" of the package in \"%3\" is not of its form (%4)").arg(Rule.What, Value, Folder, Rule.FormText)
                   + Refused;
    }

    // The folder is named after the identity, as Windows names the folders it installs into.
    if (Folder.contains(QLatin1Char('\\')))
        return QStringLiteral("The install folder \"%1\" holds a backslash").arg(Folder) + Refused;
    if (Folder.compare(Package.FullName(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("The install folder \"%1\" is not named after the package's identity, %2").arg(Folder, Package.FullName())
               + Refused;
    return {};
}

QList<TStorePackage> ReadPackageStore(const QString &StorePath, QStringList *Refusals)
{
    QList<TStorePackage> Packages;
    QHash<QString, QString> FolderOfIdentity; // case-folded full name -> folder, as Windows compares identities
    const QDir Store(StorePath);
    for (const QString &Entry : Store.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // A backslash is a separator to Windows paths: such a folder's files would be looked
        // for elsewhere, so nothing in it is read.
        if (Entry.contains(QLatin1Char('\\'))) {
            if (Refusals)
                Refusals->append(QStringLiteral("The install folder \"%1\" holds a backslash; it is not registered.").arg(Entry));
            continue;
        }
        TStorePackage Package = ReadStorePackage(Store.filePath(Entry));
        if (!Package.RegisteredForThisUser)
            continue; // its files are kept for others
        QString Problem = RegistrationProblem(Package);
        const QString Identity = Package.FullName().toCaseFolded();
        if (Problem.isEmpty() && FolderOfIdentity.contains(Identity))
            Problem = QStringLiteral("The package in \"%1\" repeats the identity of the package in \"%2\"; it is not registered.")
                          .arg(Entry, FolderOfIdentity.value(Identity));
        if (!Problem.isEmpty()) {
            if (Refusals)
                Refusals->append(Problem);
            continue;
        }
        FolderOfIdentity.insert(Identity, Entry);
        Packages.append(std::move(Package));
    }
    return Packages;
}

QString ReregistrationProblem(const QString &StorePath, const QString &Manifest, TStorePackage &Package)
{
    // Windows' words for a package it cannot open, for one it cannot register, and for one it has.
    const QString CannotOpen = QStringLiteral("Deployment failed with HRESULT: 0x80073CF0, Package could not be opened.\n");
    const QString CannotRegister =
        QStringLiteral("Deployment failed with HRESULT: 0x80073CF6, Package could not be registered.\n");
    QString Path = Manifest;
    Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString Folder = Path.section(QLatin1Char('/'), 0, -2);
    // Only the store's own folders, as they are: no link on the way, nothing beside them.
    const QString RealStore = QFileInfo(StorePath).canonicalFilePath();
    const QString RealFolder = RealPathInside(StorePath, Folder);
    if (Path.section(QLatin1Char('/'), -1).compare(ManifestFileName, Qt::CaseInsensitive) != 0 || RealFolder.isEmpty()
        || QFileInfo(RealFolder).path() != RealStore || EntryKind(Folder) != TEntryKind::Folder
        || EntryKind(Path) != TEntryKind::File)
        return CannotOpen + QStringLiteral("%1 is not the manifest of a package this PC keeps.").arg(Manifest);

    // The manifest's own identity names the folder, as Windows named it when it installed it.
    TStorePackage AsWritten;
    AsWritten.InstallLocation = Folder;
    AsWritten.Architecture = QStringLiteral("neutral");
    ReadManifestIdentity(Folder, AsWritten);
    if (AsWritten.Name.isEmpty())
        return CannotOpen + QStringLiteral("The manifest %1 could not be read.").arg(Manifest);
    const QString FolderName = QFileInfo(Folder).fileName();
    if (AsWritten.FullName().compare(FolderName, Qt::CaseInsensitive) != 0)
        return CannotRegister
               + QStringLiteral("The identity of the manifest (%1) does not match its folder %2.")
                     .arg(AsWritten.FullName(), FolderName);
    Package = ReadStorePackage(Folder);
    if (const QString Problem = RegistrationProblem(Package); !Problem.isEmpty())
        return CannotRegister + Problem;
    for (const TStorePackage &Registered : ReadPackageStore(StorePath))
        if (Registered.FullName().compare(Package.FullName(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Deployment failed with HRESULT: 0x80073CFB, The provided package is already installed, and "
                                  "reinstallation of the package was blocked.\n%1 is installed.")
                .arg(Package.FullName());
    return {};
}

void SetRegisteredForThisUser(const QString &Folder, bool Registered)
{
    const QString StateFile = Folder + QLatin1Char('/') + StateFileName;
    QStringList Lines;
    if (EntryKind(StateFile) != TEntryKind::None)
        Lines = LoadStringsFromFile(StateFile, nullptr, MaxStateFileSize, TLinks::Refuse);
    Lines.removeIf([](const QString &Line) {
        return Line.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("RegisteredForThisUser"), Qt::CaseInsensitive)
               == 0;
    });
    if (!Registered)
        Lines.append(QStringLiteral("RegisteredForThisUser=False"));
    WriteFileAnew(StateFile, EncodeText(Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"), TEncoding::UTF8),
                  TFileAccess::AsBefore);
}

namespace {

// A list property as Windows PowerShell prints it: braces around the items, at most the
// enumeration limit of them, "..." glued to the last one shown when there are more.
QString ListValue(const QStringList &Items, int32_t Limit)
{
    if (Limit < 0 || Items.size() <= Limit)
        return QLatin1Char('{') + Items.join(QLatin1String(", ")) + QLatin1Char('}');
    return QLatin1Char('{') + Items.mid(0, Limit).join(QLatin1String(", ")) + QStringLiteral("...}");
}

// A line as Out-String writes it at a width: what does not fit goes on in lines of their own,
// indented to where the values start.
void AppendWrapped(QStringList &Lines, const QString &Line, qsizetype Indent, int32_t Width)
{
    if (Width <= 0 || Line.size() <= Width || Indent >= Width) {
        Lines.append(Line);
        return;
    }
    Lines.append(Line.left(Width));
    for (qsizetype At = Width; At < Line.size(); At += Width - Indent)
        Lines.append(QString(Indent, QLatin1Char(' ')) + Line.mid(At, Width - Indent));
}

} // namespace

QList<const TStorePackage *> ResourcePackagesOf(const QList<TStorePackage> &Packages, const TStorePackage &App)
{
    QList<const TStorePackage *> Resources;
    if (App.IsResourcePackage)
        return Resources;
    const QString Family = App.FamilyName();
    for (const TStorePackage &P : Packages)
        if (P.IsResourcePackage && P.FamilyName().compare(Family, Qt::CaseInsensitive) == 0)
            Resources.append(&P);
    return Resources;
}

QStringList FormatPackageList(const QList<TStorePackage> &Packages, const TListFormat &Format)
{
    QStringList Lines{QString()};
    const TPackagesByName Index = IndexByName(Packages);
    // An app's resource packages, by its family name.
    QHash<QString, QStringList> Resources;
    for (const TStorePackage &P : Packages)
        if (P.IsResourcePackage)
            Resources[P.FamilyName().toCaseFolded()].append(P.FullName());
    for (const TStorePackage &P : Packages) {
        if (P.IsResourcePackage || P.RegistrationBroken || (!Format.Name.isEmpty() && !MatchesWildcard(P.Name, Format.Name)))
            continue;
        // A dependency no installed package can serve is not listed, and Windows says the
        // package has a dependency issue.
        QStringList Dependencies;
        QString Status = P.Status;
        for (const TStoreDependency &Wanted : P.Dependencies) {
            if (const TStorePackage *Resolved = ResolveDependency(Index, Wanted, P.Architecture))
                Dependencies.append(Resolved->FullName());
            else if (Status == QLatin1String("Ok"))
                Status = QStringLiteral("DependencyIssue");
        }
        Dependencies += Resources.value(P.FamilyName().toCaseFolded());
        QList<QPair<QString, QString>> Properties = {
            {QStringLiteral("Name"), P.Name},
            {QStringLiteral("Publisher"), P.Publisher},
            {QStringLiteral("Architecture"), DisplayArchitecture(P.Architecture)},
            {QStringLiteral("ResourceId"), P.ResourceId},
            {QStringLiteral("Version"), P.Version},
            {QStringLiteral("PackageFullName"), P.FullName()},
            {QStringLiteral("InstallLocation"), QDir::toNativeSeparators(P.InstallLocation)},
            {QStringLiteral("IsFramework"), BooleanText(P.IsFramework)},
            {QStringLiteral("PackageFamilyName"), P.FamilyName()},
            {QStringLiteral("PublisherId"), P.PublisherId()},
            {QStringLiteral("IsResourcePackage"), BooleanText(P.IsResourcePackage)},
            {QStringLiteral("IsBundle"), BooleanText(P.IsBundle)},
            {QStringLiteral("IsDevelopmentMode"), BooleanText(P.IsDevelopmentMode)},
            {QStringLiteral("NonRemovable"), BooleanText(P.NonRemovable)},
            {QStringLiteral("Dependencies"), ListValue(Dependencies, Format.EnumerationLimit)},
            {QStringLiteral("IsPartiallyStaged"), BooleanText(P.IsPartiallyStaged)},
            {QStringLiteral("SignatureKind"), P.SignatureKind},
            {QStringLiteral("Status"), Status},
        };
        // A package that depends on nothing has no Dependencies line at all.
        if (Dependencies.isEmpty())
            Properties.removeIf(
                [](const QPair<QString, QString> &Property) { return Property.first == QLatin1String("Dependencies"); });
        qsizetype KeyWidth = 0;
        for (const auto &Property : Properties)
            KeyWidth = std::max(KeyWidth, Property.first.size());
        for (const auto &[Key, Value] : Properties)
            AppendWrapped(Lines, Key.leftJustified(KeyWidth) + QLatin1String(" : ") + Value, KeyWidth + 3, Format.Width);
        Lines.append(QString());
    }
    return Lines;
}

QStringList DependentsOf(const QList<TStorePackage> &Packages, const TStorePackage &Package)
{
    const TPackagesByName Index = IndexByName(Packages);
    const QString FullName = Package.FullName();
    QStringList Dependents;
    for (const TStorePackage &P : Packages)
        for (const TStoreDependency &Wanted : P.Dependencies)
            if (const TStorePackage *Resolved = ResolveDependency(Index, Wanted, P.Architecture);
                Resolved && Resolved->FullName() == FullName) {
                Dependents.append(P.FullName());
                break;
            }
    return Dependents;
}

bool MatchesWildcard(const QString &Text, const QString &Pattern)
{
    // Every character but * and ? stands for itself. Each * first takes nothing and takes one
    // more character whenever the rest fails to match; only the last * is ever gone back to,
    // so the match takes at most text length times pattern length steps, however many stars.
    const QString T = Text.toCaseFolded(), P = Pattern.toCaseFolded();
    qsizetype I = 0, J = 0, Star = -1, StarAt = 0;
    while (I < T.size()) {
        if (J < P.size() && P[J] == QLatin1Char('*')) {
            Star = J++;
            StarAt = I;
        } else if (J < P.size() && (P[J] == QLatin1Char('?') || P[J] == T[I])) {
            ++I;
            ++J;
        } else if (Star >= 0) {
            J = Star + 1;
            I = ++StarAt;
        } else {
            return false;
        }
    }
    while (J < P.size() && P[J] == QLatin1Char('*'))
        ++J;
    return J == P.size();
}

std::optional<QDateTime> StoredInstallDate(const QString &Folder)
{
    QStringList Lines;
    try {
        Lines = LoadStringsFromFile(Folder + QLatin1Char('/') + StateFileName, nullptr, MaxStateFileSize, TLinks::Refuse);
    } catch (const EInOutError &) {
        return std::nullopt;
    }
    for (const QString &Line : std::as_const(Lines)) {
        const qsizetype Equals = Line.indexOf(QLatin1Char('='));
        if (Equals < 0 || Line.left(Equals).trimmed().compare(QLatin1String("InstallDate"), Qt::CaseInsensitive) != 0)
            continue;
        const QDateTime Date = QDateTime::fromString(Line.mid(Equals + 1).trimmed(), Qt::ISODate);
        return Date.isValid() ? std::optional<QDateTime>(Date) : std::nullopt;
    }
    return std::nullopt;
}
