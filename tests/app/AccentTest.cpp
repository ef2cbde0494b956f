// Readable on any accent colour: captions on accent-coloured buttons choose their colour by
// contrast, and the list's selection and the search box's focus edge take the accent.

#include "AppTest.h"

#include "Tesk.Strings.h"
#include "Toolkit.Controls.h"

#include <QLineEdit>

namespace {

QString RegistryWithAccent(const char *Value)
{
    return QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                          "\"AppsUseLightTheme\"=dword:00000001\n"
                          "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:%1\n")
        .arg(QLatin1String(Value));
}

// The accent as the registry value gives it: 0xAABBGGRR, the alpha byte dropped.
TColor AccentOf(const char *Value) { return QString::fromLatin1(Value).toUInt(nullptr, 16) % 0xFF000000u; }

bool Near(QRgb Pixel, TColor Expected, int Tolerance = 4)
{
    return std::abs(qRed(Pixel) - GetRValue(Expected)) <= Tolerance && std::abs(qGreen(Pixel) - GetGValue(Expected)) <= Tolerance
           && std::abs(qBlue(Pixel) - GetBValue(Expected)) <= Tolerance;
}

} // namespace

TEST_F(TMainFormTest, CaptionsSelectionAndFocusEdgeAreReadableOnAnyAccent)
{
    for (const char *Name : {"Contoso.Notes", "Contoso.Photos"}) {
        TFixturePackage P;
        P.Name = QLatin1String(Name);
        AddPackage(P);
    }
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 0);
    struct Case
    {
        const char *What, *Accent;
    };
    const Case Cases[] = {
        {"yellow", "ff00d7ff"}, {"mint green", "ff6acc00"}, {"white", "ffffffff"},
        {"blue", "ffd77800"},   {"navy", "ff800000"},       {"black", "ff000000"},
    };
    for (const Case &C : Cases) {
        const uint64_t Notices = Application->AccentNotices();
        Root.WriteRegistry(RegistryWithAccent(C.Accent));
        ASSERT_TRUE(WaitUntil([&] { return Application->AccentNotices() != Notices; })) << C.What;
        AccentCache.ForceAccentRead = true; // the buttons' own accent, read now rather than within 30 seconds
        // In every state the caption reads on the body; where the design's white does, it stays:
        // on the default blue too.
        for (CButton *Button : {F.CButton6, F.CButton8, F.CButton7, F.CButton2, F.CButton4}) {
            const TButtonLook Look = Button->Look();
            for (const CButtonState State : {CButtonState::mbsLeave, CButtonState::mbsEnter, CButtonState::mbsDown}) {
                const TColor Text = Look.Text.For(State), Body = Look.Body.For(State);
                EXPECT_GE(ContrastRatio(Text, Body), CaptionContrast) << C.What << " " << Button->Text().toStdString();
                if (ContrastRatio(clWhite, Body) >= CaptionContrast) {
                    EXPECT_EQ(Text, clWhite) << C.What;
                }
            }
            if (QLatin1String(C.What) == QLatin1String("blue")) {
                EXPECT_EQ(Look.Text.For(CButtonState::mbsLeave), clWhite) << "the first start's look";
            }
            EXPECT_EQ(Button->StateTextColor(), Look.Text.For(CButtonState::mbsLeave)) << C.What;
        }
        AccentCache.ForceAccentRead = false;

        // The selected row is tinted with the accent, at the list's alpha for it.
        const TColor Accent = AccentOf(C.Accent);
        EXPECT_EQ(AccentHighlightColor(), Accent) << C.What;
        const TRect Row = F.PackageList->ItemRect(0);
        const QImage Shot = F.PackageList->grab().toImage();
        const TColor Behind = ColorToRGB(F.PackageList->Color());
        const uint8_t Alpha = F.PackageList->hasFocus() ? F.PackageList->ItemSelectionOptions().FocusedColorAlpha
                                                        : F.PackageList->ItemSelectionOptions().SelectedColorAlpha;
        EXPECT_TRUE(Near(Shot.pixel(70, Row.Top + 66), BlendColors(Behind, Accent, Alpha)))
            << C.What << " " << std::hex << Shot.pixel(70, Row.Top + 66);

        // The search box's edge, while it has the keyboard, in the accent (made to stand out).
        F.Search_Filter->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return F.Search_Filter->Editor()->hasFocus(); })) << C.What;
        const QImage Box = F.Search_Filter->grab().toImage();
        const TColor Face = RGB(255, 255, 255);
        EXPECT_TRUE(Near(Box.pixel(Box.width() / 2, 0), VisibleOn(Face, Accent), 40))
            << C.What << " " << std::hex << Box.pixel(Box.width() / 2, 0);
        EXPECT_GE(ContrastRatio(VisibleOn(Face, Accent), Face), 3.0) << C.What;
        F.PackageList->setFocus();
    }
}

TEST(ReadableColors, ContrastAsItIsMeasuredAndTheTextColourThatReachesIt)
{
    EXPECT_NEAR(ContrastRatio(clBlack, clWhite), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(clWhite, clWhite), 1.0, 0.01);
    EXPECT_NEAR(ContrastRatio(clWhite, RGB(0xFF, 0xE6, 0x10)), 1.27, 0.01); // white on the yellow accent
    // The preferred colour where it reads, else black or white, whichever stands out more.
    EXPECT_EQ(ReadableTextColor(RGB(0, 0x67, 0xC0), clWhite), clWhite);
    EXPECT_EQ(ReadableTextColor(RGB(0xFF, 0xE6, 0x10), clWhite), clBlack);
    EXPECT_EQ(ReadableTextColor(RGB(0x77, 0x77, 0x77), clWhite), clBlack);
    EXPECT_EQ(ReadableTextColor(RGB(0x20, 0x20, 0x20), clBlack), clWhite);
    for (int Grey = 0; Grey < 256; Grey += 5)
        EXPECT_GE(ContrastRatio(ReadableTextColor(RGB(Grey, Grey, Grey), clWhite), RGB(Grey, Grey, Grey)), 4.5) << Grey;
}
