/*
 * Checks colour arithmetic on packed values and the colour-set classes: their constructor
 * defaults, how their setters notify an owning control, and Assign between set types.
 * TCountingOwner is both a component and a themed control. Sets constructed with it as owner
 * report to its UpdateTheme, which counts the calls, so the tests can read exactly which setters
 * notified.
 */
#include "Lumo.Colors.h"
#include "Platform.Exceptions.h"
#include "Toolkit.Components.h"

#include <gtest/gtest.h>

namespace {

// An owner that counts the theme updates its colour sets ask for.
class TCountingOwner : public TComponent, public FXControl
{
public:
    int Updates = 0;
    bool IsContainer() override { return true; }
    // Counts each notification; the bool argument is ignored.
    void UpdateTheme(bool) override { ++Updates; }
    TColor Background() override { return 0; }
};

} // namespace

TEST(ColorArithmetic, ShiftGrayMixAndText)
{
    EXPECT_EQ(ShiftColor(0xF0F0F0, 30), 0xFFFFFFu);
    EXPECT_EQ(ShiftColor(0x101010, -30), 0x000000u);
    // Each channel shifts and clamps: 0xD7+50 clamps to 0xFF, 0x78+50 = 0xAA, and 0x00+50 = 0x32.
    EXPECT_EQ(ShiftColor(0xD77800, 50), 0xFFAA32u);
    EXPECT_EQ(ShiftColor(clWindow, -1), 0xFEFEFEu); // system colours are resolved first
    EXPECT_EQ(ColorGrayLevel(0x969696), 150);
    // The switch lies between grey levels 150 and 151: 150 still takes light text 0xF3F3F3, while
    // 151 takes dark text 0x202020.
    EXPECT_EQ(TextColorForBackground(0x969696), 0xF3F3F3u);
    EXPECT_EQ(TextColorForBackground(0x979797), 0x202020u);
    EXPECT_EQ(MixColors(0x000000, 0xFFFFFF, 128), 0x808080u);
    // The 128-weight cases work out as a + (b - a) * 128 / 255 per channel with the fraction
    // dropped: 0 + 128 = 0x80, 255 - 128 = 0x7F, 100 - 50 = 0x32. The mix is therefore not
    // symmetric in its operands.
    EXPECT_EQ(MixColors(0xFFFFFF, 0x000000, 128), 0x7F7F7Fu);
    EXPECT_EQ(MixColors(0x000064, 0x000000, 128), 0x000032u);
    EXPECT_EQ(MixColors(0x123456, 0xABCDEF, 0), 0x123456u);
    EXPECT_EQ(MixColors(0x123456, 0xABCDEF, 255), 0xABCDEFu);
}

TEST(ColorSets, ConstructorsGiveTheirDefaults)
{
    const FXSingleColorStateSets Plain;
    EXPECT_EQ(Plain.Accent(), 0xD47800u);
    EXPECT_EQ(Plain.GetColor(true, FXControlState::Hover), 0xB7B5B3u);
    EXPECT_EQ(Plain.GetColor(false, FXControlState::Press), 0x757575u);
    // A state value outside the known ones yields 0 rather than an error.
    EXPECT_EQ(Plain.GetColor(false, static_cast<FXControlState>(7)), 0u);
    TCountingOwner Owner;
    const FXSingleColorStateSets Owned(&Owner);
    // Constructed with an owner, every colour starts at 0, unlike the owner-less defaults above.
    EXPECT_EQ(Owned.Accent() | Owned.LightNone() | Owned.LightHover() | Owned.LightPress() | Owned.DarkNone()
                  | Owned.DarkHover() | Owned.DarkPress(), 0u);

    const FXColorSets Focus(true), Plain2(false);
    EXPECT_EQ(Focus.LightBackGround(), 0xFBFBFBu);
    EXPECT_EQ(Focus.DarkBackGround(), 0x2B2B2Bu);
    EXPECT_EQ(Plain2.LightBackGround(), 0xF3F3F3u);
    EXPECT_EQ(Plain2.DarkBackGround(), 0x202020u);
    // A colour set starts disabled.
    EXPECT_FALSE(Focus.Enabled());

    const FXCompleteColorSets Complete;
    // The true argument selects the dark side: background 0x202020 and foreground white.
    const FXCompleteColorSet Dark(Complete, true);
    EXPECT_EQ(Dark.BackGround(), 0x202020u);
    EXPECT_EQ(Dark.ForeGround(), 0xFFFFFFu);
    EXPECT_EQ(Dark.BackGroundInterior(), 0x2B2B2Bu);
    EXPECT_EQ(FXColorSet().Accent(), 0xD47800u);

    const FXSingleColorStateSet States(Plain, true);
    EXPECT_EQ(States.GetColor(FXControlState::Press), 0x8D8987u);
}

TEST(ColorSets, NotifyTheOwnerAsTheirSettersSay)
{
    TCountingOwner Owner;
    FXSingleColorStateSets States(&Owner);
    States.SetLightHover(0); // the same value: nothing written, the owner still told
    EXPECT_EQ(Owner.Updates, 1);
    States.SetAccent(5); // a plain write
    EXPECT_EQ(Owner.Updates, 1);
    States.SetIndexed(9, 1); // out of range: nothing written, still told
    EXPECT_EQ(Owner.Updates, 2);
    States.SetEnabled(false); // unchanged: not told
    EXPECT_EQ(Owner.Updates, 2);
    States.SetEnabled(true);
    EXPECT_EQ(Owner.Updates, 3);

    Owner.SetComponentState(csReading, true); // while it reads its stored definition
    States.SetDarkNone(7);
    // While the owner is reading, the value is stored but no update is sent.
    EXPECT_EQ(Owner.Updates, 3);
    EXPECT_EQ(States.DarkNone(), 7u);
    Owner.SetComponentState(csReading, false);

    TComponent NotThemed;
    FXColorSets Sets(&NotThemed, false);
    // Setters must not throw when the owner is a plain component or there is no owner at all.
    EXPECT_NO_THROW(Sets.SetAccent(1));
    FXColorSets Orphan(false);
    EXPECT_NO_THROW(Orphan.SetAccent(1));
}

TEST(ColorSets, AssignCopiesByNameThroughTheSetters)
{
    FXCompleteColorSet Complete;
    Complete.SetAccent(1);
    Complete.SetBackGround(2);
    Complete.SetForeGround(3);
    Complete.SetBackGroundInterior(4);
    FXColorSet Plain;
    // Assign copies the colours the two types share by name: accent, background and foreground.
    Plain.Assign(Complete);
    EXPECT_EQ(Plain.Accent(), 1u);
    EXPECT_EQ(Plain.BackGround(), 2u);
    EXPECT_EQ(Plain.ForeGround(), 3u);

    TCountingOwner Owner;
    FXCompleteColorSets Source;
    Source.SetEnabled(true);
    Source.SetDarkForeGround(0x111111);
    FXColorSets Target(&Owner, false);
    // Assign goes through the setters, which is why the owner is told once per value.
    Target.Assign(Source);
    EXPECT_TRUE(Target.Enabled());
    EXPECT_EQ(Target.DarkForeGround(), 0x111111u);
    // A colour the source left at its default still ends at 0xF3F3F3.
    EXPECT_EQ(Target.LightBackGround(), 0xF3F3F3u);
    EXPECT_EQ(Owner.Updates, 6); // five colours and Enabled, once each

    Owner.Updates = 0;
    Target.Assign(Source); // Enabled unchanged now: only the colours tell
    EXPECT_EQ(Owner.Updates, 5);

    TComponent NotAColorSet;
    // A source that is not a colour set raises EConvertError.
    EXPECT_THROW(Target.Assign(NotAColorSet), EConvertError);
}
