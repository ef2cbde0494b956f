#include "Tesk.UWP.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Platform.Startup.h"
#include "Platform.Xml.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"
#include "Tesk.Strings.h"

#include <cstring>

namespace {

const QString PackageListFile = QStringLiteral("%temp%\\temp-applist.txt");
// Held while a query runs: programs that share the temporary folder (two windows, a window and a
// listing) take turns at the list file, whose name is fixed.
const QString PackageListLock = QStringLiteral("%temp%\\temp-applist.lock");
// How long a query waits for another's turn: that one ends within PowerShell's time limit.
constexpr int32_t QueryTurnTimeLimit = PowerShellTimeLimit + 10000; // milliseconds
constexpr int32_t QueryTurnStep = 50;
// The list PowerShell writes takes about 3 KB a package: 64 MiB is over 20,000 packages, far
// more than any system holds.
constexpr qint64 MaxListFileSize = 64 * 1024 * 1024;

// The keys of the list and the fields they fill, in the order they are compared.
struct TPropertyKey
{
    QStringView Key;
    QString TAppPackage::*Text;
    bool TAppPackage::*Flag;
};

const TPropertyKey PropertyKeys[] = {
    {u"Name", &TAppPackage::Name, nullptr},
    {u"Publisher", &TAppPackage::Publisher, nullptr},
    {u"Architecture", &TAppPackage::Architecture, nullptr},
    {u"ResourceId", &TAppPackage::ResourceID, nullptr},
    {u"Version", &TAppPackage::Version, nullptr},
    {u"PackageFullName", &TAppPackage::PackageFullName, nullptr},
    {u"InstallLocation", &TAppPackage::InstallLocation, nullptr},
    {u"IsFramework", nullptr, &TAppPackage::IsFramework},
    {u"PackageFamilyName", &TAppPackage::PackageFamilyName, nullptr},
    {u"PublisherId", &TAppPackage::PublisherID, nullptr},
    {u"IsResourcePackage", nullptr, &TAppPackage::IsResourcePackage},
    {u"IsBundle", nullptr, &TAppPackage::IsBundle},
    {u"IsDevelopmentMode", nullptr, &TAppPackage::IsDevelopmentMode},
    {u"NonRemovable", nullptr, &TAppPackage::NonRemovable},
    {u"Dependencies", &TAppPackage::Dependencies, nullptr},
    {u"IsPartiallyStaged", nullptr, &TAppPackage::IsPartiallyStaged},
    {u"SignatureKind", &TAppPackage::SignatureKind, nullptr},
    {u"Status", &TAppPackage::Status, nullptr},
};

// What PowerShell said beside the list this thread read last.
thread_local QString ListNote;

// Whether a list file was written to its end: Out-String ends its text with a line break and
// the redirection adds one more, so a whole list ends with an empty line (one without packages
// is that line alone).
bool IsWholeList(const QStringList &Lines) { return Lines.isEmpty() || Lines.last().isEmpty(); }

// Why the list file, or the lock beside it, could not be used, naming it, and what the user can do.
QString ListFileProblem(const EInOutError &E)
{
    const QString Path = NativePath(E.FileName);
    const QString Why = E.Message.endsWith(QLatin1Char('.')) ? E.Message.chopped(1) : E.Message;
    switch (FileErrorKind(E.ErrorCode)) {
    case TFileErrorKind::Missing: {
        const QString Folder = Path.left(std::max<qsizetype>(Path.lastIndexOf(NativePath(QStringLiteral("/"))), 0));
        if (!Folder.isEmpty() && !DirectoryExists(Folder))
            return QStringLiteral("The temporary folder %1 (%TEMP%) does not exist: make it, or set TEMP to a folder that "
                                  "does, then reload.")
                .arg(Folder);
        break;
    }
    case TFileErrorKind::InUse:
        return QStringLiteral("%1 is held by another program (%2): close that program, then reload.").arg(Path, Why);
    case TFileErrorKind::Denied:
        return QStringLiteral("%1 may not be changed (%2). Pakvista makes it anew at each load: delete it, or give yourself "
                              "the right to change it, then reload.")
            .arg(Path, Why);
    case TFileErrorKind::Other:
        break;
    }
    return QStringLiteral("%1: %2.").arg(Path, Why);
}

// Why PowerShell gave no list although it ended well: what ran may be no Windows PowerShell (Wine
// has one that only says it is not there), or it could not write into the temporary folder.
QString NoListWritten(const TPowerShellOutcome &Outcome, const QString &Path)
{
    QString Text = QStringLiteral("%1 ran but wrote no list to %2. ")
                       .arg(Outcome.Program.isEmpty() ? QStringLiteral("PowerShell") : Outcome.Program, NativePath(Path))
                   + PowerShellAdvice();
    if (const QString Said = Outcome.Errors.trimmed(); !Said.isEmpty())
        Text += QStringLiteral("\nIt said: ") + Said;
    return Text;
}

} // namespace

QString PackageListNote() { return ListNote; }

QStringList QueryPackageList()
{
    TEncoding Encoding;
    return QueryPackageList(Encoding);
}

QStringList QueryPackageList(TEncoding &Encoding)
{
    const QString P = ExpandPath(PackageListFile);
    auto Unreadable = [](const QString &Why) {
        return EInOutError(QStringLiteral("The list of installed packages could not be read. ") + Why, PackageListFile);
    };
    TFileLock Turn(ExpandPath(PackageListLock));
    TFileLock::TResult Waited = TFileLock::TResult::Locked;
    try {
        Waited = Turn.Acquire(QueryTurnTimeLimit, QueryTurnStep, &ThreadStopRequested);
    } catch (const EInOutError &E) {
        throw Unreadable(ListFileProblem(E));
    }
    if (Waited == TFileLock::TResult::TimedOut)
        throw Unreadable(QStringLiteral("Another program on this system has been reading it for over %1 seconds.")
                             .arg(QueryTurnTimeLimit / 1000));
    if (Waited == TFileLock::TResult::Stopped)
        throw Unreadable(QStringLiteral("The request to PowerShell was stopped."));
    // Whatever was left at the list's name (an old list, or a link or FIFO planted there) goes
    // first, so what is read afterwards is what PowerShell made.
    try {
        RemoveStaleEntry(P);
    } catch (const EInOutError &E) {
        throw Unreadable(ListFileProblem(E));
    }
    TPowerShellOutcome Outcome;
    RunPowerShell(PackageListCommand(P), false, true, false, Outcome);
    Encoding = TEncoding::Default;
    ListNote.clear();
    QStringList Lines;
    try {
        if (!Outcome.Started)
            throw Unreadable(Outcome.FailureText() + QLatin1Char('\n') + PowerShellAdvice());
        // Ended by itself, with 0 or with the 1 of an error record: its list is what counts.
        const bool Exited = !Outcome.TimedOut && !Outcome.Stopped && Outcome.ExitCode >= 0;
        if (!Exited || (Outcome.ExitCode != 0 && Outcome.ExitCode != 1))
            throw Unreadable(Outcome.FailureText());
        Lines = LoadStringsFromFile(P, &Encoding, MaxListFileSize, TLinks::Refuse);
        if (Outcome.ExitCode != 0) {
            if (!IsWholeList(Lines))
                throw Unreadable(QStringLiteral("PowerShell stopped before the list was whole. ") + Outcome.FailureText());
            ListNote = Outcome.Errors.trimmed().isEmpty() ? Outcome.FailureText() : Outcome.Errors.trimmed();
        }
    } catch (const EInOutError &E) {
        try {
            RemoveStaleEntry(P); // nothing is left behind, whatever went wrong
        } catch (const EInOutError &) {
        }
        if (E.FileName == PackageListFile)
            throw;
        // Beside an exit code of 1, what PowerShell said is the likeliest reason.
        if (Outcome.ExitCode == 1)
            throw Unreadable((IsMissingFileError(E.ErrorCode) ? QStringLiteral("PowerShell wrote no list.") : ListFileProblem(E))
                             + QLatin1Char(' ') + Outcome.FailureText());
        throw Unreadable(IsMissingFileError(E.ErrorCode) ? NoListWritten(Outcome, P) : ListFileProblem(E));
    }
    DeleteFile(P);
    return Lines;
}

QList<TAppPackage> ParseAppPackages(const QStringList &Lines)
{
    QList<TAppPackage> Result;
    QStringList Block;
    const qsizetype Count = Lines.size();
    for (qsizetype I = 0; I < Count; ++I) {
        const QString &L = Lines[I];
        if (!L.isEmpty())
            Block.append(L);
        if ((L.isEmpty() || I == Count - 1) && !Block.isEmpty()) {
            Result.append(TAppPackage());
            Result.last().LoadFrom(Block);
            Block.clear();
        }
    }
    return Result;
}

QList<TAppPackage> GetAppPackages() { return ParseAppPackages(QueryPackageList()); }

bool SplitPropertyLine(const QString &Line, QString &Key, QString &Value)
{
    const qsizetype C = Line.indexOf(QLatin1Char(':'));
    if (C < 0)
        return false;
    // Every blank goes, also one inside the key; usually they only pad it on the right.
    QStringView Head = QStringView(Line).left(C);
    while (Head.endsWith(QLatin1Char(' ')))
        Head.chop(1);
    Key = Head.toString();
    if (Key.contains(QLatin1Char(' ')))
        Key.remove(QLatin1Char(' '));
    Value = TrimLeadingChar(QStringView(Line).mid(C + 1), QLatin1Char(' '));
    return true;
}

void TAppPackage::LoadFrom(const QStringList &AStrings)
{
    QString Key, Value;
    for (const QString &Line : AStrings)
        if (SplitPropertyLine(Line, Key, Value))
            SetProperty(Key, Value);
}

void TAppPackage::SetProperty(const QString &AName, const QString &AValue)
{
    for (const TPropertyKey &Key : PropertyKeys) {
        if (AName != Key.Key)
            continue;
        if (Key.Text)
            this->*Key.Text = AValue;
        else
            this->*Key.Flag = StringToBoolean(AValue);
        return;
    }
}

const QStringList ExtensionElementNames = {QStringLiteral("uap:Extension"), QStringLiteral("uap3:Extension"),
                                           QStringLiteral("uap5:Extension")};

void AppendString(QStringList &Strings, const QString &S) { Strings.append(S); }

QString TAppPackage::GetManifestLocation() const
{
    QString Folder = InstallLocation;
    if (!Folder.endsWith(QLatin1Char('\\')))
        Folder += QLatin1Char('\\');
    return Folder + QStringLiteral("AppxManifest.xml");
}

namespace {

bool IsNamed(const pugi::xml_node &Node, const char *Name) { return std::strcmp(Node.name(), Name) == 0; }

// An element's name without its prefix.
const char *LocalName(const pugi::xml_node &Node)
{
    const char *Name = Node.name();
    const char *Colon = std::strchr(Name, ':');
    return Colon ? Colon + 1 : Name;
}

// A display name as the user may see it: a reference to a resource ("ms-resource:…") cannot be
// resolved without the package's resource index, so it stays out of sight.
QString FriendlyName(const QString &Value)
{
    return Value.startsWith(QLatin1String("ms-resource:"), Qt::CaseInsensitive) ? QString() : Value.trimmed();
}

void ReadProperties(const pugi::xml_node &Properties, TAppPackage &Package)
{
    for (pugi::xml_node P = Properties.first_child(); P; P = P.next_sibling()) {
        if (IsNamed(P, "PublisherDisplayName"))
            Package.PublisherDisplayName = XmlText(P);
        if (IsNamed(P, "Logo"))
            Package.Logo = XmlText(P);
        if (IsNamed(P, "DisplayName"))
            Package.DisplayName = FriendlyName(XmlText(P));
    }
}

// Whether an element is the application's visual elements, with whatever prefix the manifest
// gives it ("uap:VisualElements" in most).
bool IsVisualElements(const pugi::xml_node &Node) { return std::strcmp(LocalName(Node), "VisualElements") == 0; }

// The first child that carries content: comments and processing instructions are skipped, as
// real manifests put comments before the protocol or the alias container.
pugi::xml_node FirstContentChild(const pugi::xml_node &Node)
{
    pugi::xml_node Child = Node.first_child();
    while (Child && (Child.type() == pugi::node_comment || Child.type() == pugi::node_pi))
        Child = Child.next_sibling();
    return Child;
}

void ReadExtension(const pugi::xml_node &Extension, TApplicationItem &Item)
{
    // Whatever prefix it has (ExtensionElementNames are the usual ones) or lacks: Windows 8.1's
    // manifests declare their extensions in the default namespace.
    if (std::strcmp(LocalName(Extension), "Extension") != 0)
        return;
    const pugi::xml_attribute CategoryAttribute = Extension.attribute("Category");
    const QString Category = CategoryAttribute && Extension.first_child() ? QString::fromUtf8(CategoryAttribute.value()) : QString();
    if (Category == QLatin1String("windows.protocol")) {
        if (const pugi::xml_attribute Protocol = FirstContentChild(Extension).attribute("Name"))
            AppendString(Item.Protocols, QString::fromUtf8(Protocol.value()));
    } else if (Category == QLatin1String("windows.appExecutionAlias")) {
        for (pugi::xml_node Alias = FirstContentChild(Extension).first_child(); Alias; Alias = Alias.next_sibling())
            if (const pugi::xml_attribute Name = Alias.attribute("Alias"))
                AppendString(Item.Aliases, QString::fromUtf8(Name.value()));
    }
}

// The package dependencies, whatever prefix their elements carry.
void ReadDependencies(const pugi::xml_node &Dependencies, TAppPackage &Package)
{
    for (pugi::xml_node D = Dependencies.first_child(); D; D = D.next_sibling()) {
        if (std::strcmp(LocalName(D), "PackageDependency") != 0)
            continue;
        if (const QString Identity = XmlAttribute(D, "Name").trimmed(); !Identity.isEmpty())
            Package.DeclaredDependencies.append(
                {Identity, XmlAttribute(D, "Publisher").trimmed(), XmlAttribute(D, "MinVersion").trimmed()});
    }
}

void ReadApplications(const pugi::xml_node &Applications, TAppPackage &Package)
{
    Package.Applications.clear();
    for (pugi::xml_node A = Applications.first_child(); A; A = A.next_sibling()) {
        if (A.type() == pugi::node_comment)
            continue;
        Package.Applications.append(TApplicationItem());
        TApplicationItem &Item = Package.Applications.last();
        struct Attribute { const char *Name; QString TApplicationItem::*Field; };
        static const Attribute Attributes[] = {
            {"Id", &TApplicationItem::ApplicationID},
            {"Executable", &TApplicationItem::Executable},
            {"EntryPoint", &TApplicationItem::EntryPoint},
        };
        for (const Attribute &Attr : Attributes)
            if (const pugi::xml_attribute Value = A.attribute(Attr.Name))
                Item.*Attr.Field = QString::fromUtf8(Value.value());
        for (pugi::xml_node X = A.first_child(); X; X = X.next_sibling()) {
            if (IsNamed(X, "Extensions"))
                for (pugi::xml_node E = X.first_child(); E; E = E.next_sibling())
                    ReadExtension(E, Item);
            if (IsVisualElements(X))
                Item.DisplayName = FriendlyName(QString::fromUtf8(X.attribute("DisplayName").value()));
        }
    }
}

} // namespace

void TAppPackage::LoadExtendedInfo()
{
    const QString F = GetManifestLocation();
    if (!FileExists(F))
        throw Exception(QStringLiteral("Manifest for \"%1\" not found.").arg(Name));
    pugi::xml_document Document; // released when the call ends, also on an error
    LoadXmlFile(F, Document);
    const pugi::xml_node Root = Document.document_element();
    DeclaredDependencies.clear();
    for (pugi::xml_node C = Root.first_child(); C; C = C.next_sibling()) {
        if (IsNamed(C, "Properties"))
            ReadProperties(C, *this);
        if (IsNamed(C, "Applications"))
            ReadApplications(C, *this);
        if (IsNamed(C, "Dependencies"))
            ReadDependencies(C, *this);
    }
}

QString TAppPackage::GetExecuteAppParameters(int32_t Index) const
{
    if (Index >= ApplicationCount() || Index < 0)
        throw Exception(QStringLiteral("The index \"%1\" exceeds the bounds of the the array.").arg(static_cast<uint32_t>(Index)));
    return QStringLiteral("shell:appsFolder\\%1!%2").arg(PackageFamilyName, Applications[Index].ApplicationID);
}

void TAppPackage::ExecuteApplication(int32_t Index) const
{
    const QString P = GetExecuteAppParameters(Index);
    ShellRun(QStringLiteral("explorer.exe"), ShowTheWindow, P, AsTheUser, QString());
}

void RemoveAppPackage(const QString &AName, bool ShowWindow)
{
    RunPowerShell(RemovePackageCommand(AName), ShowWindow, true, false);
}

void TAppPackage::Uninstall() const
{
    TPowerShellOutcome Outcome;
    Uninstall(Outcome);
}

void TAppPackage::Uninstall(TPowerShellOutcome &Outcome) const
{
    // Windows takes minutes over a large package: the request waits until it ends or is stopped.
    RunPowerShell(RemovePackageByFullNameCommand(PackageFullName), false, true, false, Outcome, NoPowerShellTimeLimit);
}

void ResetAppPackage(const QString &PackageFullName, TPowerShellOutcome &Outcome)
{
    RunPowerShell(ResetPackageCommand(PackageFullName), false, true, false, Outcome);
}

void RegisterAppPackage(const QString &Manifest, TPowerShellOutcome &Outcome)
{
    RunPowerShell(RegisterPackageCommand(Manifest), false, true, false, Outcome);
}

bool IsPackageInstalled(const QString &PackageFullName)
{
    // Only the packages of its name are asked for, so the answer costs as much with ten
    // thousand packages installed as with ten.
    const QString Command = PackageQueryCommand(PackageFullName.section(QLatin1Char('_'), 0, 0));
    TPowerShellOutcome Outcome;
    const QStringList Lines = RunPowerShell(Command, false, true, true, Outcome);
    if (!Outcome.Succeeded())
        throw EInOutError(QStringLiteral("Whether %1 is installed could not be asked. ").arg(PackageFullName)
                              + Outcome.FailureText(),
                          QString());
    for (const TAppPackage &Package : ParseAppPackages(Lines))
        if (Package.PackageFullName.compare(PackageFullName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList DependencyNames(const TAppPackage &Package)
{
    bool Complete = true;
    return DependencyNames(Package, Complete);
}

QStringList DependencyNames(const TAppPackage &Package, bool &Complete)
{
    QStringView Text = QStringView(Package.Dependencies).trimmed();
    Complete = true;
    if (Text.startsWith(QLatin1Char('{'))) {
        Text = Text.mid(1);
        if (Text.endsWith(QLatin1Char('}')))
            Text.chop(1);
        else if (const qsizetype Comma = Text.lastIndexOf(QLatin1Char(',')); Comma >= 0) {
            // Broken off where the line wrapped: what follows the last comma may be part of a name.
            Text = Text.first(Comma);
            Complete = false;
        } else {
            Text = {};
            Complete = false;
        }
    }
    Text = Text.trimmed();
    for (const QStringView Ellipsis : {QStringView(u"..."), QStringView(u"\u2026")})
        if (Text.endsWith(Ellipsis)) {
            Text.chop(Ellipsis.size());
            Complete = false;
        }
    QStringList Names;
    for (const QStringView Name : Text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QStringView Trimmed = Name.trimmed(); !Trimmed.isEmpty())
            Names.append(Trimmed.toString());
    return Names;
}

int32_t TAppPackage::ApplicationCount() const { return static_cast<int32_t>(Applications.size()); }
