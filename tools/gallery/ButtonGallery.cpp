/*
 * Paints a single gallery sheet of buttons: every preset in several states, the icons, the four
 * image layouts, a subtext button, a picture button and a set of task buttons. Each button is
 * created on an unshown TForm, set up, and rendered off-screen through Place, which draws its
 * PaintToImage result at a fixed spot on the sheet. Fade animation is switched off on every
 * button, so each state shows its final colours. The finished sheet is written with SaveShot.
 */
#include "Gallery.h"

#include "Tesk.Visual.Button.h"
#include "Toolkit.Forms.h"

#include <QPainter>

namespace {

// P is cast to CButtonPreset and also indexes this array, so the order must match the enum's
// values 0 to 14.
const char *PresetNames[] = {"Custom", "Fluent", "FluentFlat", "FluentRound", "Metro", "MetroLink", "MetroSimple", "MetroFade",
                             "FluentGray", "Classic", "NewClassic", "GlobalApplyColor", "Win32", "AeroLink", "Link"};

// Paints one button in a state onto the sheet.
void Place(QPainter &Sheet, CButton &Button, CButtonState State, int X, int Y)
{
    // The state is set on the button immediately before its image is taken, so one button can be
    // placed in several states in turn.
    Button.SetState(State);
    Button.SetState(State); // no fade in progress: the state's own colours
    Sheet.drawImage(X, Y, Button.PaintToImage());
}

} // namespace

void ButtonGallery(const QString &Folder, TColor Background, const QString &Name)
{
    TForm Form;
    Form.SetColor(Background);
    Form.resize(1200, 900);
    QImage Sheet(1180, 1060, QImage::Format_ARGB32);
    Sheet.fill(ToQColor(Background));
    QPainter Painter(&Sheet);
    Painter.setPen(ToQColor(Background == clWhite ? 0x202020 : 0xF0F0F0));
    // Columns are 140 pixels apart and rows 52, so the 15 preset rows start at y 10 to 738.
    constexpr int Column = 140, Row = 52;

    // Every preset in its three states and disabled.
    for (int P = 0; P < 15; ++P) {
        // Each preset gets a fresh local button that ends with the loop iteration, so no settings
        // carry over between presets.
        CButton Button(&Form, Form.ClientArea());
        Button.Preset().Kind = static_cast<CButtonPreset>(P);
        // From index 4 (Metro) onward, the accent colour is turned off.
        if (P >= 4) // the non-fluent presets take their colours from the preset colour
            Button.SetUseAccentColor(CAccentColor::None);
        Button.SetText(QLatin1String(PresetNames[P]));
        Button.SetSubText(QStringLiteral("second line"));
        Button.Animations().FadeAnimation = false;
        const int Y = 10 + P * Row;
        Place(Painter, Button, CButtonState::mbsLeave, 10, Y);
        Place(Painter, Button, CButtonState::mbsEnter, 10 + Column, Y);
        Place(Painter, Button, CButtonState::mbsDown, 10 + 2 * Column, Y);
        // The disabled look goes in the fourth column at x 430, after the three enabled states.
        Button.SetEnabled(false);
        Place(Painter, Button, CButtonState::mbsLeave, 10 + 3 * Column, Y);
    }

    // Every icon.
    for (int I = 1; I < 20; ++I) {
        // Icons 1 to 19 are shown (value 0 is skipped), in two columns: odd values at x 730, even
        // at x 600, each row holding a pair. For example, I 1 is at x 730, y 10; I 2 at x 600, y
        // 62; I 19 at x 730, y 478.
        CButton Button(&Form, Form.ClientArea());
        Button.resize(120, 40);
        Button.SetButtonIcon(static_cast<CButtonIcon>(I));
        Button.SetText(QStringLiteral("Icon %1").arg(I));
        Button.Animations().FadeAnimation = false;
        Place(Painter, Button, CButtonState::mbsLeave, 600 + (I % 2) * 130, 10 + (I / 2) * Row);
    }

    // The four layouts, with a glyph; a button with subtext; a picture; the task buttons.
    const CPosition Layouts[] = {CPosition::cpLeft, CPosition::cpRight, CPosition::cpTop, CPosition::cpBottom};
    // The layouts form a 2 by 2 grid at x 880 and 1020, y 10 and 110.
    for (int I = 0; I < 4; ++I) {
        CButton Button(&Form, Form.ClientArea());
        Button.resize(130, 90);
        Button.SetButtonIcon(CButtonIcon::cicSegoeFluent);
        Button.SetBImageLayout(Layouts[I]);
        Button.SetText(QStringLiteral("Layout"));
        Button.Animations().FadeAnimation = false;
        Place(Painter, Button, CButtonState::mbsLeave, 880 + (I % 2) * 140, 10 + (I / 2) * 100);
    }
    {
        CButton Button(&Form, Form.ClientArea());
        Button.resize(270, 60);
        Button.SetSubTextEnabled(true);
        Button.SetSubText(QStringLiteral("with a second line"));
        Button.SetText(QStringLiteral("Subtext"));
        Button.SetButtonIcon(CButtonIcon::cicStart);
        // Text is left-justified, beside the start icon.
        Button.SetAllignment(TAlignment::taLeftJustify);
        Button.Animations().FadeAnimation = false;
        Place(Painter, Button, CButtonState::mbsLeave, 880, 220);
    }
    {
        CButton Button(&Form, Form.ClientArea());
        Button.resize(270, 60);
        QImage Logo(64, 64, QImage::Format_ARGB32);
        Logo.fill(Qt::transparent);
        QPainter Draw(&Logo);
        Draw.setRenderHint(QPainter::Antialiasing);
        Draw.setBrush(QColor(255, 200, 60));
        Draw.setPen(Qt::NoPen);
        Draw.drawEllipse(4, 4, 56, 56);
        // The painter is ended before the image is copied into the bitmap, so the disc is fully
        // drawn.
        Draw.end();
        auto Picture = std::make_unique<TBitmap>();
        Picture->Pixels() = Logo;
        // The bitmap is handed to the button by std::move through a unique_ptr.
        Button.SetBPicture(std::move(Picture));
        Button.SetText(QStringLiteral("With a picture"));
        Button.Animations().FadeAnimation = false;
        Place(Painter, Button, CButtonState::mbsLeave, 880, 290);
    }
    struct Task { const char *Caption; char16_t Glyph; };
    // Each glyph is a single character code, passed to SetBSegoeIcon as a one-character string.
    const Task Tasks[] = {{"Launch Default", 0xE768}, {"Browse Location", 0xE838}, {"Open Manifest", 0xEE40},
                          {"Copy execute command", 0xE62F}, {"Close", 0xE711}, {"Favourite", 0xE734}};
    for (int I = 0; I < 6; ++I) {
        CButton Button(&Form, Form.ClientArea());
        Button.resize(270, 40);
        Button.SetButtonIcon(CButtonIcon::cicSegoeFluent);
        Button.SetBSegoeIcon(QString(QChar(Tasks[I].Glyph)));
        Button.SetText(QLatin1String(Tasks[I].Caption));
        Button.SetAllignment(TAlignment::taLeftJustify);
        Button.Animations().FadeAnimation = false;
        // Task buttons are stacked 48 pixels apart from y 370, so the sixth sits at y 610.
        Place(Painter, Button, CButtonState::mbsLeave, 880, 370 + I * 48);
    }
    // The painter must end before the sheet is saved.
    Painter.end();
    SaveShot(Sheet, Folder, Name);
}
