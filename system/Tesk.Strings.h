#pragma once
// Small text, Boolean and colour conversions shared by the catalogue, the windows and the controls.

#include "Platform.Colors.h"

#include <QString>
#include <QStringList>

#include <cstdint>

bool StringToBoolean(const QString &Value);
QString BooleanToString(bool Value);
QString IntToHexTrimmed(uint64_t Value);
int32_t StringArrayIndex(const QString &S, const QStringList &Strings);
QString TrimLeadingChar(QStringView S, QChar C);
QString JoinStrings(const QStringList &Strings, const QString &Separator);
QString DeleteRange(const QString &S, int32_t From, int32_t To);
QString CopyFirst(const QString &S, int32_t N);

// The control library's colour arithmetic (the theme framework has its own, on purpose).
int32_t ColorBrightness(TColor Color, int32_t Scale);
int32_t RGBBrightness(TColor RGBValue, int32_t Scale); // the same on an already resolved colour
TColor ContrastTextColor(TColor Color);
TColor ChangeColorLight(TColor Color, int32_t Amount);
TColor BlendColors(TColor A, TColor B, uint8_t Amount);
