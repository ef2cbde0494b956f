/*
 * Checks the string helpers case by case: boolean parsing and printing, trimmed hexadecimal,
 * exact-match lookup, leading trim, joining, 1-based deletion and prefix copying. It also checks
 * the colour arithmetic on packed RGB values.
 */
#include "Tesk.Strings.h"

#include <gtest/gtest.h>

TEST(Strings, BooleanConversions)
{
    struct Case { QString Text; bool Value; };
    // Only "true" in any case, "1" and "-1" parse as true. Every other text, including an empty
    // one and one with a leading space, is false.
    const Case Cases[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"1", true}, {"-1", true},
                          {"False", false}, {"yes", false}, {"2", false}, {"", false}, {" true", false}};
    for (const Case &C : Cases)
        EXPECT_EQ(StringToBoolean(C.Text), C.Value) << C.Text.toStdString();
    EXPECT_EQ(BooleanToString(true), QStringLiteral("true"));
    EXPECT_EQ(BooleanToString(false), QStringLiteral("false"));
}

TEST(Strings, HexAndSlicing)
{
    struct Hex { uint64_t Value; const char *Text; };
    // Digits are upper case with no leading zeros, but never fewer than two: 0 gives 00, 10 gives
    // 0A, and 0x100 keeps three digits.
    for (const Hex &H : {Hex{0, "00"}, Hex{10, "0A"}, Hex{0xFF, "FF"}, Hex{0x100, "100"}, Hex{500, "1F4"},
                         Hex{0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"}})
        EXPECT_EQ(IntToHexTrimmed(H.Value), QLatin1String(H.Text)) << H.Value;

    // The first match wins and the comparison is case-sensitive; an empty list returns -1.
    EXPECT_EQ(StringArrayIndex("b", {"a", "b", "b"}), 1);
    EXPECT_EQ(StringArrayIndex("B", {"a", "b"}), -1);
    EXPECT_EQ(StringArrayIndex("a", {}), -1);

    EXPECT_EQ(TrimLeadingChar(u"   x y ", ' '), QStringLiteral("x y "));
    EXPECT_EQ(TrimLeadingChar(u"aaa", 'a'), QString());

    EXPECT_EQ(JoinStrings({"one"}, ", "), QStringLiteral("one"));
    EXPECT_EQ(JoinStrings({"a", "b", "c"}, ", "), QStringLiteral("a, b, c"));
    EXPECT_EQ(JoinStrings({}, ", "), QString());

    // The start is 1-based and the count is clipped. Deleting 8 from position 1 leaves 89,
    // deleting 10 from position 3 of 0123 leaves 01, and a start past the end changes nothing.
    EXPECT_EQ(DeleteRange("0123456789", 1, 8), QStringLiteral("89"));
    EXPECT_EQ(DeleteRange("0123", 3, 10), QStringLiteral("01"));
    EXPECT_EQ(DeleteRange("0123", 9, 12), QStringLiteral("0123"));
    // CopyFirst clips its count to the length and returns empty for a count of zero or less.
    EXPECT_EQ(CopyFirst("abcdef", 3), QStringLiteral("abc"));
    EXPECT_EQ(CopyFirst("ab", 5), QStringLiteral("ab"));
    EXPECT_EQ(CopyFirst("ab", 0), QString());
    EXPECT_EQ(CopyFirst("ab", -1), QString());
}

TEST(Strings, ColourArithmetic)
{
    // Brightness is the channel average scaled to the second argument and truncated, so white
    // gives the scale itself.
    EXPECT_EQ(ColorBrightness(0xFFFFFF, 100), 100);
    EXPECT_EQ(ColorBrightness(0xFFFFFF, 255), 255);
    EXPECT_EQ(ColorBrightness(RGB(0, 120, 215), 100), 43); // (0 + 47.06 + 84.31) / 3
    EXPECT_EQ(ContrastTextColor(clWindow), clBlack);      // the window colour of a light theme
    EXPECT_EQ(ContrastTextColor(RGB(0, 120, 215)), clWhite);
    EXPECT_EQ(ChangeColorLight(clWhite, 60), clWhite);
    EXPECT_EQ(ChangeColorLight(clBlack, -100), clBlack);
    // Each channel moves by the amount and is clamped to 0..255: 10+15=25, 100+15=115, and 250+15
    // clamps to 255.
    EXPECT_EQ(ChangeColorLight(RGB(10, 100, 250), 15), RGB(25, 115, 255));
    // System colours are resolved first. The expected 200 needs clBtnFace to resolve to a grey of
    // 240.
    EXPECT_EQ(ChangeColorLight(clBtnFace, -40), RGB(200, 200, 200));
    // Weight 0 returns the first colour and 255 the second; 128 between black and white gives 0x80
    // per channel.
    EXPECT_EQ(BlendColors(clBlack, clWhite, 128), 0x808080u);
    EXPECT_EQ(BlendColors(RGB(200, 0, 0), RGB(0, 0, 200), 0), RGB(200, 0, 0));
    EXPECT_EQ(BlendColors(RGB(200, 0, 0), RGB(0, 0, 200), 255), RGB(0, 0, 200));
    EXPECT_EQ(BlendColors(RGB(200, 0, 0), RGB(0, 0, 0), 1), RGB(200, 0, 0)); // 200 - 200/255 truncates to 200
}
