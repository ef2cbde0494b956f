#pragma once
// The registry, read only. On this system it is the file registry.reg of the system root,
// in the registry editor's text format, read again whenever it changes.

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

class TRegistry
{
public:
    HKEY RootKey = HKEY::HKEY_CURRENT_USER;

    // Opens a key under RootKey for reading; key names ignore case, a trailing `\` is allowed.
    // The file is parsed again only when it changed since it was last parsed (or may have:
    // an edit shows at the next read, as on Windows).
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
    std::shared_ptr<const TRegistryHive> FHive; // keeps the key's values alive while it is open
    const TRegistryKey *FKey = nullptr;
};

// The path of the registry file in force.
QString RegistryFileName();
// How often the registry file has been parsed (for tests and benchmarks).
int64_t RegistryParseCount();

// The registry's change notice, as Windows gives it to whoever asks (RegNotifyChangeKeyValue):
// Listener runs on the user-interface thread shortly after the registry file was written,
// replaced or made, and never while it stays as it is. The watch follows the system root in
// force when a listener is added. Returns the listener's number for removing it.
int32_t AddRegistryChangeListener(std::function<void()> Listener);
void RemoveRegistryChangeListener(int32_t Id);
