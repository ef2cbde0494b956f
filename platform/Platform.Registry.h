#pragma once
// The registry, read only. On this system it is the file registry.reg of the system root,
// in the registry editor's text format, read afresh whenever a key is opened.

#include "Platform.Exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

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

class TRegistry
{
public:
    HKEY RootKey = HKEY::HKEY_CURRENT_USER;

    // Opens a key under RootKey for reading; key names ignore case, a trailing `\` is allowed.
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
    QList<TRegistryValue> FValues;
    bool FOpen = false;
};

// The path of the registry file in force.
QString RegistryFileName();

// Parses registry-editor text into keys (full names such as
// "HKEY_CURRENT_USER\Software\...") and their values; anything malformed is skipped.
struct TRegistryKey
{
    QString Name;
    QList<TRegistryValue> Values;
};
QList<TRegistryKey> ParseRegistryText(const QStringList &Lines);
