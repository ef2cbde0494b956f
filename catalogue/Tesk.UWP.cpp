#include "Tesk.UWP.h"

#include "Platform.Files.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"
#include "Tesk.Strings.h"

namespace {

const QString PackageListFile = QStringLiteral("%temp%\\temp-applist.txt");

// The keys of the list and the fields they fill, in the order they are compared.
struct TPropertyKey
{
    const char *Key;
    QString TAppPackage::*Text;
    bool TAppPackage::*Flag;
};

const TPropertyKey PropertyKeys[] = {
    {"Name", &TAppPackage::Name, nullptr},
    {"Publisher", &TAppPackage::Publisher, nullptr},
    {"Architecture", &TAppPackage::Architecture, nullptr},
    {"ResourceId", &TAppPackage::ResourceID, nullptr},
    {"Version", &TAppPackage::Version, nullptr},
    {"PackageFullName", &TAppPackage::PackageFullName, nullptr},
    {"InstallLocation", &TAppPackage::InstallLocation, nullptr},
    {"IsFramework", nullptr, &TAppPackage::IsFramework},
    {"PackageFamilyName", &TAppPackage::PackageFamilyName, nullptr},
    {"PublisherId", &TAppPackage::PublisherID, nullptr},
    {"IsResourcePackage", nullptr, &TAppPackage::IsResourcePackage},
    {"IsBundle", nullptr, &TAppPackage::IsBundle},
    {"IsDevelopmentMode", nullptr, &TAppPackage::IsDevelopmentMode},
    {"NonRemovable", nullptr, &TAppPackage::NonRemovable},
    {"IsPartiallyStaged", nullptr, &TAppPackage::IsPartiallyStaged},
    {"SignatureKind", &TAppPackage::SignatureKind, nullptr},
    {"Status", &TAppPackage::Status, nullptr},
};

} // namespace

QStringList QueryPackageList()
{
    const QString P = ExpandPath(PackageListFile);
    RunPowerShell(PackageListCommand(P), false, true, false);
    QStringList Lines;
    if (FileExists(P)) {
        Lines = LoadStringsFromFile(P);
        DeleteFile(P);
    }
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

std::optional<std::pair<QString, QString>> SplitPropertyLine(const QString &Line)
{
    const qsizetype C = Line.indexOf(QLatin1Char(':'));
    if (C < 0)
        return std::nullopt;
    QString Key = Line.left(C);
    Key.remove(QLatin1Char(' '));
    return std::make_pair(Key, TrimLeadingChar(Line.mid(C + 1), QLatin1Char(' ')));
}

void TAppPackage::LoadFrom(const QStringList &AStrings)
{
    for (const QString &Line : AStrings)
        if (const auto Property = SplitPropertyLine(Line))
            SetProperty(Property->first, Property->second);
}

void TAppPackage::SetProperty(const QString &AName, const QString &AValue)
{
    for (const TPropertyKey &Key : PropertyKeys) {
        if (AName != QLatin1String(Key.Key))
            continue;
        if (Key.Text)
            this->*Key.Text = AValue;
        else
            this->*Key.Flag = StringToBoolean(AValue);
        return;
    }
}

void RemoveAppPackage(const QString &AName, bool ShowWindow)
{
    RunPowerShell(RemovePackageCommand(AName), ShowWindow, true, false);
}

void TAppPackage::Uninstall() const { RemoveAppPackage(Name, false); }

int32_t TAppPackage::ApplicationCount() const { return static_cast<int32_t>(Applications.size()); }
