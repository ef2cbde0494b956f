// The fixture on Windows: the registry the test writes is the system's own (the program only
// reads it), and every value the fixture touched is put back when it goes; %TEMP% and
// %LOCALAPPDATA% name folders in the root, so tests running at once never share the package list's
// file, the history or the packages' app data.

#include "FixtureRoot.h"
#include "FixtureRegistry.h"
#include "Platform.Registry.h"
#include "TestSystem.h"

#include <QDir>

namespace {

// The settings the program follows, missing in a fresh fixture as in a fresh stand-in root.
const TRegistryValueName FollowedSettings[] = {
    {false, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
     QStringLiteral("AppsUseLightTheme")},
    {false, QStringLiteral("Software\\Microsoft\\Windows\\DWM"), QStringLiteral("AccentColor")},
};

// A value of the registry editor's text as the registry stores it.
TRegistryData DataOf(const TRegistryValue &Value)
{
    TRegistryData Data;
    Data.Present = true;
    switch (Value.DataType) {
    case TRegDataType::rdString:
        Data.Type = RegistryStringType;
        Data.Bytes = QByteArray(reinterpret_cast<const char *>(Value.Text.utf16()), (Value.Text.size() + 1) * 2);
        break;
    case TRegDataType::rdInteger:
        Data.Type = RegistryIntegerType;
        for (int I = 0; I < 4; ++I)
            Data.Bytes.append(static_cast<char>((Value.Number >> (8 * I)) & 0xFF));
        break;
    case TRegDataType::rdExpandString:
        Data.Type = RegistryExpandStringType;
        Data.Bytes = Value.Bytes;
        break;
    case TRegDataType::rdMultiString:
        Data.Type = RegistryMultiStringType;
        Data.Bytes = Value.Bytes;
        break;
    case TRegDataType::rdBinary:
    case TRegDataType::rdUnknown:
        Data.Type = RegistryBinaryType;
        Data.Bytes = Value.Bytes;
        break;
    }
    return Data;
}

} // namespace

struct TFixtureRoot::TSystemState
{
    // The first state of every value touched, in order.
    QList<QPair<TRegistryValueName, TRegistryData>> Saved;
    // Each variable pointed into the root, as it was.
    QList<QPair<const char *, std::optional<QString>>> PreviousVariables;

    void Set(const TRegistryValueName &Name, const TRegistryData &Data)
    {
        const bool Known = std::any_of(Saved.begin(), Saved.end(), [&](const auto &Entry) { return Entry.first == Name; });
        if (!Known)
            Saved.append({Name, ReadRegistryValueForTest(Name)});
        WriteRegistryValueForTest(Name, Data);
    }
    void PutBack()
    {
        for (auto Entry = Saved.crbegin(); Entry != Saved.crend(); ++Entry)
            WriteRegistryValueForTest(Entry->first, Entry->second);
    }
};

void TFixtureRoot::TSystemStateDeleter::operator()(TSystemState *State) const { delete State; }

void TFixtureRoot::EnterSystem()
{
    FSystem.reset(new TSystemState);
    // The folders of the user's own that the program and PowerShell write to, inside the root.
    const struct
    {
        const char *Variable;
        const char *Folder;
    } Folders[] = {{"TEMP", "/Temp"}, {"TMP", "/Temp"}, {"LOCALAPPDATA", "/AppData/Local"}};
    for (const auto &[Variable, Folder] : Folders) {
        const QString Path = QDir::toNativeSeparators(FPath + QLatin1String(Folder));
        QDir().mkpath(Path);
        FSystem->PreviousVariables.append({Variable, EnvironmentText(Variable)});
        SetEnvironmentText(Variable, Path);
    }
    for (const TRegistryValueName &Name : FollowedSettings)
        FSystem->Set(Name, TRegistryData());
}

void TFixtureRoot::LeaveSystem()
{
    FSystem->PutBack();
    for (const auto &[Variable, Previous] : FSystem->PreviousVariables)
        SetEnvironmentText(Variable, Previous);
}

void TFixtureRoot::WriteRegistry(const QString &Text) const
{
    // As a new registry.reg would: what the last text wrote goes, the followed settings are missing.
    for (const auto &[Name, Data] : FSystem->Saved)
        WriteRegistryValueForTest(Name, Data);
    for (const TRegistryValueName &Name : FollowedSettings)
        FSystem->Set(Name, TRegistryData());
    const TRegistryHive Hive = ParseRegistryText(Text.split(QLatin1Char('\n')));
    for (const TRegistryKey &Key : Hive.Keys) {
        const bool LocalMachine = Key.Name.startsWith(QLatin1String("HKEY_LOCAL_MACHINE\\"), Qt::CaseInsensitive);
        const QString Path = Key.Name.section(QLatin1Char('\\'), 1);
        for (const TRegistryValue &Value : Key.Values)
            FSystem->Set({LocalMachine, Path, Value.Name}, DataOf(Value));
    }
}
