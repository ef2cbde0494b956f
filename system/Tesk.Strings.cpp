/*
 * Text, Boolean and hex conversions, small string helpers, and colour arithmetic that resolves
 * each colour through ColorToRGB and then works channel by channel.
 */
#include "Tesk.Strings.h"

#include "Platform.Math.h"

#include <algorithm>

bool StringToBoolean(const QString &Value)
{
    // Only "true" in any case, "1" and "-1" count as true; the empty string and everything else
    // are false.
    return Value.toLower() == QLatin1String("true") || Value == QLatin1String("1") || Value == QLatin1String("-1");
}

QString BooleanToString(bool Value) { return Value ? QStringLiteral("true") : QStringLiteral("false"); }

QString IntToHexTrimmed(uint64_t Value)
{
    QString Digits = QStringLiteral("%1").arg(Value, 16, 16, QLatin1Char('0')).toUpper();
    // At least two digits stay: 10 gives "0A", 0 gives "00", 0x1234 gives "1234".
    while (Digits.size() > 2 && Digits.startsWith(QLatin1Char('0')))
        Digits.remove(0, 1);
    return Digits;
}

int32_t StringArrayIndex(const QString &S, const QStringList &Strings)
{
    return static_cast<int32_t>(Strings.indexOf(S));
}

QString TrimLeadingChar(QStringView S, QChar C)
{
    qsizetype Start = 0;
    while (Start < S.size() && S[Start] == C)
        ++Start;
    return S.mid(Start).toString();
}

QString JoinStrings(const QStringList &Strings, const QString &Separator) { return Strings.join(Separator); }

QString DeleteRange(const QString &S, int32_t From, int32_t To)
{
    // Positions count from 1 and both ends go; what lies beyond the text removes nothing.
    const qsizetype Head = std::clamp<qsizetype>(From - 1, 0, S.size());
    // For example DeleteRange("ABCDEF", 3, 4) keeps "AB" and "EF".
    const qsizetype Tail = std::clamp<qsizetype>(To, Head, S.size());
    return S.left(Head) + S.mid(Tail);
}

QString CopyFirst(const QString &S, int32_t N) { return N <= 0 ? QString() : S.left(N); }

int32_t RGBBrightness(TColor RGBValue, int32_t Scale)
{
    const double Sum = GetRValue(RGBValue) / 255.0 * Scale + GetGValue(RGBValue) / 255.0 * Scale
                       + GetBValue(RGBValue) / 255.0 * Scale;
    // White at Scale 100 gives 100; RGB(255, 128, 0) gives (100 + 50.2 + 0) / 3, truncated to 50.
    return static_cast<int32_t>(Trunc(Sum / 3));
}

int32_t ColorBrightness(TColor Color, int32_t Scale) { return RGBBrightness(ColorToRGB(Color), Scale); }

TColor ContrastTextColor(TColor Color)
{
    constexpr int32_t LightBackgroundPercent = 65;
    // Colours at 65 percent brightness and above get black text, darker ones white.
    return ColorBrightness(Color, 100) >= LightBackgroundPercent ? clBlack : clWhite;
}

TColor ChangeColorLight(TColor Color, int32_t Amount)
{
    const TColor C = ColorToRGB(Color);
    // Each channel is clamped to 0..255, so a negative Amount darkens and a large one stops at
    // white.
    auto Shift = [Amount](int32_t Channel) { return static_cast<uint8_t>(std::clamp(Channel + Amount, 0, 255)); };
    return RGB(Shift(GetRValue(C)), Shift(GetGValue(C)), Shift(GetBValue(C)));
}

TColor BlendColors(TColor A, TColor B, uint8_t Amount)
{
    const TColor From = ColorToRGB(A);
    const TColor To = ColorToRGB(B);
    // Amount 0 gives A and 255 gives B; a channel going from 0 to 255 at Amount 128 gives 128,
    // while from 255 to 0 the division truncates toward zero and gives 127.
    auto Mix = [Amount](int32_t X, int32_t Y) { return static_cast<uint8_t>(X + (Y - X) * Amount / 255); };
    return RGB(Mix(GetRValue(From), GetRValue(To)), Mix(GetGValue(From), GetGValue(To)),
               Mix(GetBValue(From), GetBValue(To)));
}
