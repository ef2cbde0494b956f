#pragma once
// Colours as the program writes them: 0x00BBGGRR, red in the lowest byte.
// A value whose top byte is 0xFF names a system colour by its index in the low byte.

#include <cstdint>

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;

constexpr bool IsSystemColor(TColor C) { return (C & 0xFF000000u) == 0xFF000000u; }
constexpr uint8_t GetRValue(TColor C) { return C & 0xFF; }
constexpr uint8_t GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr uint8_t GetBValue(TColor C) { return (C >> 16) & 0xFF; }
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return R | (G << 8) | (static_cast<TColor>(B) << 16); }

// Resolves a system colour to its plain RGB value (top byte 0), the system's default for it; a
// plain colour passes through.
TColor ColorToRGB(TColor C);
TColor DefaultSystemColor(uint8_t Index);
