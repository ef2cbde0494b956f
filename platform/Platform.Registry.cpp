/*
 * Parses text in the registry editor's format into a hive of keys and values, and reads one key
 * through TRegistry. ParseRegistryText first joins continued lines, then walks them in order: a
 * bracketed line opens a key, added or reused through the hive's index, and each value line below
 * it is split into a name and data and stored in that key. TRegistryKey and TRegistryHive each
 * keep a hash from the case-folded name to a position in their list, so lookups ignore case. A key
 * keeps the spelling it was first added with, while a value takes the name of its last line.
 * TRegistry holds the shared key that ReadRegistryKey returns, and its readers find nothing while
 * no key is open.
 */
#include "Platform.Registry.h"

#include "Platform.Exceptions.h"

#include <algorithm>

namespace {

// Strips every leading and trailing backslash but leaves inner ones, so "\Software\X\" and
// "Software\X" index the same key.
QString NormalizeKey(QString Key)
{
    while (Key.endsWith(QLatin1Char('\\')))
        Key.chop(1);
    while (Key.startsWith(QLatin1Char('\\')))
        Key.remove(0, 1);
    return Key;
}

// A quoted string of the format: backslash escapes a backslash or a quote.
// Returns the position after the closing quote, or -1 when there is none.
qsizetype ParseQuoted(const QString &Line, qsizetype Start, QString &Text)
{
    Text.clear();
    for (qsizetype I = Start + 1; I < Line.size(); ++I) {
        const QChar C = Line[I];
        if (C == QLatin1Char('\\') && I + 1 < Line.size())
            Text += Line[++I];
        else if (C == QLatin1Char('"'))
            return I + 1;
        else
            Text += C;
    }
    return -1;
}

// Empty pieces are skipped, so "" gives no bytes and true, and "01,,ff" gives two bytes. Any piece
// above 0xFF or not in hex fails the whole value.
bool ParseHexBytes(const QString &Text, QByteArray &Bytes)
{
    Bytes.clear();
    for (const QString &Part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool Ok = false;
        const uint Byte = Part.trimmed().toUInt(&Ok, 16);
        if (!Ok || Byte > 0xFF)
            return false;
        Bytes.append(static_cast<char>(Byte));
    }
    return true;
}

// Pairs bytes low byte first, so 41,00 becomes "A"; an odd last byte is dropped.
QString Utf16LEText(const QByteArray &Bytes)
{
    QString Text;
    for (qsizetype I = 0; I + 1 < Bytes.size(); I += 2)
        Text += QChar(static_cast<uchar>(Bytes[I]) | (static_cast<uchar>(Bytes[I + 1]) << 8));
    return Text;
}

// A string must end exactly at its closing quote, so `"x" junk` fails. A dword takes at most 8 hex
// digits, so "dword:100000000" fails. Nothing is stored when this returns false, because the
// caller discards the value.
bool ParseData(const QString &Data, TRegistryValue &Value)
{
    if (Data.startsWith(QLatin1Char('"'))) {
        Value.DataType = TRegDataType::rdString;
        return ParseQuoted(Data, 0, Value.Text) == Data.size();
    }
    if (Data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool Ok = false;
        const QString Digits = Data.mid(6).trimmed();
        Value.Number = Digits.toUInt(&Ok, 16);
        Value.DataType = TRegDataType::rdInteger;
        return Ok && Digits.size() <= 8;
    }
    struct HexKind { const char *Prefix; TRegDataType Type; };
    static const HexKind HexKinds[] = {
        {"hex(2):", TRegDataType::rdExpandString},
        {"hex(7):", TRegDataType::rdMultiString},
        {"hex:", TRegDataType::rdBinary},
    };
    for (const HexKind &Kind : HexKinds) {
        if (!Data.startsWith(QLatin1String(Kind.Prefix), Qt::CaseInsensitive))
            continue;
        if (!ParseHexBytes(Data.mid(qstrlen(Kind.Prefix)), Value.Bytes))
            return false;
        Value.DataType = Kind.Type;
        // For hex(2) and hex(7), trailing NULs go and inner ones become line feeds, so the
        // multi-string bytes of a NUL b NUL NUL give "a\nb".
        if (Kind.Type != TRegDataType::rdBinary) {
            QString Text = Utf16LEText(Value.Bytes);
            while (Text.endsWith(QChar(0)))
                Text.chop(1);
            Text.replace(QChar(0), QLatin1Char('\n'));
            Value.Text = Text;
        }
        return true;
    }
    // Other typed hex forms ("hex(b):" …) are kept as bytes.
    if (Data.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) && Data.contains(QLatin1String("):"))) {
        Value.DataType = TRegDataType::rdUnknown;
        return ParseHexBytes(Data.section(QLatin1String("):"), 1), Value.Bytes);
    }
    return false;
}

// Joins the lines that a trailing backslash continues (long hex values). A line that grows past
// the longest one taken is left out whole.
QStringList JoinContinuations(const QStringList &Lines)
{
    QStringList Joined;
    QString Pending;
    bool Overlong = false;
    for (const QString &Raw : Lines) {
        QString Line = Raw.trimmed();
        // An overlong run discards Pending rather than joining to it.
        if (!Pending.isEmpty() || Overlong) {
            if (!Overlong)
                Line = Pending + Line;
            Pending.clear();
        }
        const bool Continues = Line.endsWith(QLatin1Char('\\')) && !Line.startsWith(QLatin1Char('['));
        if (Overlong || Line.size() > MaxRegistryLineLength) {
            Overlong = Continues;
            continue;
        }
        if (Continues) {
            Pending = Line.chopped(1);
            continue;
        }
        Joined.append(Line);
    }
    // A file whose last line ends in a backslash still keeps that line.
    if (!Pending.isEmpty())
        Joined.append(Pending);
    return Joined;
}

// The single key form used by both indexes.
QString Folded(const QString &Name) { return Name.toCaseFolded(); }

} // namespace

// Positions in FIndex stay right as long as Values changes only through Set, which appends or
// replaces but never removes.
const TRegistryValue *TRegistryKey::Find(const QString &ValueName) const
{
    const auto Found = FIndex.constFind(Folded(ValueName));
    return Found == FIndex.constEnd() ? nullptr : &Values[*Found];
}

// Replacing keeps the value's first position, so GetValueNames lists values in the order of first
// appearance, with the last data and name.
void TRegistryKey::Set(TRegistryValue Value)
{
    const QString Name = Folded(Value.Name);
    if (const auto Found = FIndex.constFind(Name); Found != FIndex.constEnd()) {
        Values[*Found] = std::move(Value);
        return;
    }
    FIndex.insert(Name, Values.size());
    Values.append(std::move(Value));
}

const TRegistryKey *TRegistryHive::Find(const QString &KeyName) const
{
    const auto Found = FIndex.constFind(Folded(KeyName));
    return Found == FIndex.constEnd() ? nullptr : &Keys[*Found];
}

// The reference points into Keys, and a later Add may move the list, so callers keep a position
// instead.
TRegistryKey &TRegistryHive::Add(const QString &KeyName)
{
    const QString Name = Folded(KeyName);
    if (const auto Found = FIndex.constFind(Name); Found != FIndex.constEnd())
        return Keys[*Found];
    FIndex.insert(Name, Keys.size());
    TRegistryKey Key;
    Key.Name = KeyName;
    Keys.append(std::move(Key));
    return Keys.last();
}

// For example, (HKEY_CURRENT_USER, "\Software\X\") gives "HKEY_CURRENT_USER\Software\X".
QString RegistryKeyPath(HKEY Root, const QString &Key)
{
    const QString RootName =
        Root == HKEY::HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
    return RootName + QLatin1Char('\\') + NormalizeKey(Key);
}

TRegistryHive ParseRegistryText(const QStringList &Lines)
{
    TRegistryHive Hive;
    qsizetype Current = -1; // the key the lines below belong to, by place
    for (const QString &Line : JoinContinuations(Lines)) {
        if (Line.isEmpty() || Line.startsWith(QLatin1Char(';')))
            continue;
        if (Line.startsWith(QLatin1Char('['))) {
            // A bracket line always ends the previous key, so values under a malformed or deleting
            // "[-...]" header are dropped rather than joined to the key above.
            Current = -1;
            if (!Line.endsWith(QLatin1Char(']')) || Line.startsWith(QLatin1String("[-")))
                continue;
            // mid drops the brackets at both ends.
            TRegistryKey &Key = Hive.Add(NormalizeKey(Line.mid(1, Line.size() - 2)));
            // The key's position, which stays valid across later Adds, unlike the reference.
            Current = &Key - Hive.Keys.data();
            continue;
        }
        if (Current < 0)
            continue;
        TRegistryValue Value;
        qsizetype After = 0;
        // "@" is the key's default value, so its name stays empty.
        if (Line.startsWith(QLatin1Char('@')))
            After = 1;
        else if (Line.startsWith(QLatin1Char('"')))
            After = ParseQuoted(Line, 0, Value.Name);
        else
            continue;
        // A name with no closing quote is skipped.
        if (After < 0)
            continue;
        const QString Rest = Line.mid(After).trimmed();
        if (!Rest.startsWith(QLatin1Char('=')))
            continue;
        // Data that does not parse leaves the key as it was.
        if (ParseData(Rest.mid(1).trimmed(), Value))
            Hive.Keys[Current].Set(std::move(Value));
    }
    return Hive;
}

bool TRegistry::OpenKeyReadOnly(const QString &Key)
{
    // Closing first means a failed open leaves no key open.
    CloseKey();
    FKey = ReadRegistryKey(RootKey, Key);
    return FKey != nullptr;
}

void TRegistry::CloseKey() { FKey.reset(); }

bool TRegistry::KeyExists(const QString &Key) const
{
    // A separate reader keeps the key open in this one untouched.
    TRegistry Probe;
    Probe.RootKey = RootKey;
    return Probe.OpenKeyReadOnly(Key);
}

const TRegistryValue *TRegistry::Find(const QString &Name) const { return FKey ? FKey->Find(Name) : nullptr; }

QStringList TRegistry::GetValueNames() const
{
    QStringList Names;
    if (FKey)
        for (const TRegistryValue &Value : FKey->Values)
            Names.append(Value.Name);
    return Names;
}

bool TRegistry::ValueExists(const QString &Name) const { return Find(Name) != nullptr; }

TRegDataType TRegistry::GetDataType(const QString &Name) const
{
    const TRegistryValue *Value = Find(Name);
    return Value ? Value->DataType : TRegDataType::rdUnknown;
}

// A missing value gives an empty string. A value of any other type raises Exception. Expand
// strings come back as they are stored, not expanded.
QString TRegistry::ReadString(const QString &Name) const
{
    const TRegistryValue *Value = Find(Name);
    if (!Value)
        return {};
    if (Value->DataType != TRegDataType::rdString && Value->DataType != TRegDataType::rdExpandString)
        throw Exception(QStringLiteral("Invalid data type for '%1'").arg(Name));
    return Value->Text;
}

int32_t TRegistry::ReadInteger(const QString &Name) const
{
    const TRegistryValue *Value = Find(Name);
    if (!Value || Value->DataType != TRegDataType::rdInteger)
        throw Exception(QStringLiteral("Invalid data type for '%1'").arg(Name));
    // The DWORD is reinterpreted as signed, so 0xFFFFFFFF reads as -1.
    return static_cast<int32_t>(Value->Number);
}
