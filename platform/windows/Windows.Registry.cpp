// The registry on Windows: each key read afresh from the system's registry when it is opened.

#include "Platform.Registry.h"
#include "Windows.RegistryApi.h"

namespace {

QString Utf16LEText(const QByteArray &Bytes)
{
    return QString(reinterpret_cast<const QChar *>(Bytes.constData()), Bytes.size() / 2);
}

// A value as the registry editor's text would give it: strings without their closing zeros,
// the strings of a multi-string joined by line feeds, a DWORD as a number.
TRegistryValue ValueOf(const TRawRegistryValue &Raw)
{
    TRegistryValue Value;
    Value.Name = Raw.Name;
    Value.Bytes = Raw.Data;
    switch (Raw.Type) {
    case RawString:
    case RawExpandString:
    case RawMultiString: {
        Value.DataType = Raw.Type == RawString         ? TRegDataType::rdString
                         : Raw.Type == RawExpandString ? TRegDataType::rdExpandString
                                                       : TRegDataType::rdMultiString;
        QString Text = Utf16LEText(Raw.Data);
        while (Text.endsWith(QChar(0)))
            Text.chop(1);
        Text.replace(QChar(0), QLatin1Char('\n'));
        Value.Text = Text;
        break;
    }
    case RawInteger:
        if (Raw.Data.size() == 4) {
            Value.DataType = TRegDataType::rdInteger;
            for (int I = 3; I >= 0; --I)
                Value.Number = (Value.Number << 8) | static_cast<uchar>(Raw.Data[I]);
        }
        break;
    case RawBinary:
        Value.DataType = TRegDataType::rdBinary;
        break;
    default:
        break;
    }
    return Value;
}

} // namespace

std::shared_ptr<const TRegistryKey> ReadRegistryKey(HKEY Root, const QString &Key)
{
    const QString FullName = RegistryKeyPath(Root, Key);
    QList<TRawRegistryValue> Values;
    if (!ReadRawRegistryKey(Root == HKEY::HKEY_LOCAL_MACHINE, FullName.section(QLatin1Char('\\'), 1), Values))
        return nullptr;
    auto Read = std::make_shared<TRegistryKey>();
    Read->Name = FullName;
    for (const TRawRegistryValue &Raw : Values)
        Read->Set(ValueOf(Raw));
    return Read;
}
