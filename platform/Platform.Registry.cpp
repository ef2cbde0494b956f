#include "Platform.Registry.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Standin.SystemRoot.h"

#include <algorithm>

namespace {

QString RootName(HKEY Root)
{
    return Root == HKEY::HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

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

QString Utf16LEText(const QByteArray &Bytes)
{
    QString Text;
    for (qsizetype I = 0; I + 1 < Bytes.size(); I += 2)
        Text += QChar(static_cast<uchar>(Bytes[I]) | (static_cast<uchar>(Bytes[I + 1]) << 8));
    return Text;
}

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

// Joins the lines that a trailing backslash continues (long hex values).
QStringList JoinContinuations(const QStringList &Lines)
{
    QStringList Joined;
    QString Pending;
    for (const QString &Raw : Lines) {
        QString Line = Raw.trimmed();
        if (!Pending.isEmpty()) {
            Line = Pending + Line;
            Pending.clear();
        }
        if (Line.endsWith(QLatin1Char('\\')) && !Line.startsWith(QLatin1Char('['))) {
            Pending = Line.chopped(1);
            continue;
        }
        Joined.append(Line);
    }
    if (!Pending.isEmpty())
        Joined.append(Pending);
    return Joined;
}

void SetValue(TRegistryKey &Key, TRegistryValue Value)
{
    for (TRegistryValue &Existing : Key.Values)
        if (Existing.Name.compare(Value.Name, Qt::CaseInsensitive) == 0) {
            Existing = std::move(Value);
            return;
        }
    Key.Values.append(std::move(Value));
}

} // namespace

QList<TRegistryKey> ParseRegistryText(const QStringList &Lines)
{
    QList<TRegistryKey> Keys;
    TRegistryKey *Current = nullptr;
    for (const QString &Line : JoinContinuations(Lines)) {
        if (Line.isEmpty() || Line.startsWith(QLatin1Char(';')))
            continue;
        if (Line.startsWith(QLatin1Char('['))) {
            Current = nullptr;
            if (!Line.endsWith(QLatin1Char(']')) || Line.startsWith(QLatin1String("[-")))
                continue;
            const QString Name = NormalizeKey(Line.mid(1, Line.size() - 2));
            auto Found = std::find_if(Keys.begin(), Keys.end(), [&](const TRegistryKey &K) {
                return K.Name.compare(Name, Qt::CaseInsensitive) == 0;
            });
            if (Found == Keys.end()) {
                Keys.append(TRegistryKey{Name, {}});
                Current = &Keys.last();
            } else
                Current = &*Found;
            continue;
        }
        if (!Current)
            continue;
        TRegistryValue Value;
        qsizetype After = 0;
        if (Line.startsWith(QLatin1Char('@')))
            After = 1;
        else if (Line.startsWith(QLatin1Char('"')))
            After = ParseQuoted(Line, 0, Value.Name);
        else
            continue;
        if (After < 0)
            continue;
        const QString Rest = Line.mid(After).trimmed();
        if (!Rest.startsWith(QLatin1Char('=')))
            continue;
        if (ParseData(Rest.mid(1).trimmed(), Value))
            SetValue(*Current, std::move(Value));
    }
    return Keys;
}

QString RegistryFileName() { return SystemRootPath() + QStringLiteral("/registry.reg"); }

bool TRegistry::OpenKeyReadOnly(const QString &Key)
{
    CloseKey();
    QStringList Lines;
    try {
        Lines = LoadStringsFromFile(RegistryFileName());
    } catch (const EInOutError &) {
        return false; // no registry file: every key is missing
    }
    const QString Wanted = RootName(RootKey) + QLatin1Char('\\') + NormalizeKey(Key);
    for (const TRegistryKey &K : ParseRegistryText(Lines))
        if (K.Name.compare(Wanted, Qt::CaseInsensitive) == 0) {
            FValues = K.Values;
            FOpen = true;
            return true;
        }
    return false;
}

void TRegistry::CloseKey()
{
    FValues.clear();
    FOpen = false;
}

bool TRegistry::KeyExists(const QString &Key) const
{
    TRegistry Probe;
    Probe.RootKey = RootKey;
    return Probe.OpenKeyReadOnly(Key);
}

const TRegistryValue *TRegistry::Find(const QString &Name) const
{
    for (const TRegistryValue &Value : FValues)
        if (Value.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &Value;
    return nullptr;
}

QStringList TRegistry::GetValueNames() const
{
    QStringList Names;
    for (const TRegistryValue &Value : FValues)
        Names.append(Value.Name);
    return Names;
}

bool TRegistry::ValueExists(const QString &Name) const { return Find(Name) != nullptr; }

TRegDataType TRegistry::GetDataType(const QString &Name) const
{
    const TRegistryValue *Value = Find(Name);
    return Value ? Value->DataType : TRegDataType::rdUnknown;
}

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
    return static_cast<int32_t>(Value->Number);
}
