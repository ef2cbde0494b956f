#pragma once
// The registry, read only: the system's own on Windows; on other systems the file registry.reg
// of the stand-in system root, in the registry editor's text format, read again whenever it
// changes.

#include "Platform.Exceptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

enum class HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary, rdMultiString };

struct TRegistryValue
{
    QString Name;
    TRegDataType DataType = TRegDataType::rdUnknown;
    QString Text;        // rdString, rdExpandString; rdMultiString joined by line feeds
    uint32_t Number = 0; // rdInteger (a DWORD)
    QByteArray Bytes;    // rdBinary and other hex forms
};

// The largest registry file read: the values the program reads take a few kilobytes.
constexpr qint64 MaxRegistryFileSize = 16 * 1024 * 1024;
// The longest line (continuations joined) taken from it; a longer one (a value of hundreds of
// kilobytes, which no setting the program reads has) is passed over.
constexpr qsizetype MaxRegistryLineLength = 64 * 1024;

// One key of the registry file with its values, found by name without regard to case.
struct TRegistryKey
{
    QString Name; // the full name, such as "HKEY_CURRENT_USER\Software\..."
    QList<TRegistryValue> Values;
    const TRegistryValue *Find(const QString &ValueName) const;
    void Set(TRegistryValue Value);

private:
    QHash<QString, qsizetype> FIndex; // case-folded value name -> place in Values
};

// The keys of a registry file, found by full name without regard to case.
struct TRegistryHive
{
    QList<TRegistryKey> Keys;
    const TRegistryKey *Find(const QString &KeyName) const;
    TRegistryKey &Add(const QString &KeyName);

private:
    QHash<QString, qsizetype> FIndex;
};

// Parses registry-editor text into keys and their values, in time linear in its length;
// anything malformed is skipped.
TRegistryHive ParseRegistryText(const QStringList &Lines);

// The full name of a key as the registry editor writes it: "HKEY_CURRENT_USER\Software\...",
// without backslashes at either end of the key.
QString RegistryKeyPath(HKEY Root, const QString &Key);

// The values of a key as the registry holds them now; null when the key is missing or cannot be
// read. Key names ignore case and may end in a backslash.
std::shared_ptr<const TRegistryKey> ReadRegistryKey(HKEY Root, const QString &Key);

class TRegistry
{
public:
    HKEY RootKey = HKEY::HKEY_CURRENT_USER;

    // Opens a key under RootKey for reading, as the registry holds it now (ReadRegistryKey).
    bool OpenKeyReadOnly(const QString &Key);
    void CloseKey();
    bool KeyExists(const QString &Key) const;

    QStringList GetValueNames() const;
    bool ValueExists(const QString &Name) const;
    TRegDataType GetDataType(const QString &Name) const;
    // Raise Exception when the value is missing or of another type, as the registry class does.
    QString ReadString(const QString &Name) const;
    int32_t ReadInteger(const QString &Name) const;

private:
    const TRegistryValue *Find(const QString &Name) const;
    std::shared_ptr<const TRegistryKey> FKey;
};

// The registry's change notice (RegNotifyChangeKeyValue on Windows): Listener runs on the
// user-interface thread shortly after a value the program reads changed, and never while they
// stay as they are. Returns the listener's number for removing it.
int32_t AddRegistryChangeListener(std::function<void()> Listener);
void RemoveRegistryChangeListener(int32_t Id);
