/*
 * Renders the app's theme in forced light and dark mode into two PNG pictures for the gallery.
 * Shoot sets the theme mode first, then builds a form holding a TSampleCard and lets events run so
 * it paints. It grabs the form as an image, then draws the card's hint window onto it as though
 * the mouse had raised it. ThemeGallery calls Shoot once for each mode and saves each result
 * through SaveShot.
 */
#include "Gallery.h"

#include "Lumo.Forms.h"
#include "Lumo.ThemeManager.h"
#include "Lumo.ToolTip.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QPainter>

namespace {

// A card that shows the theme's colours, with a hint.
class TSampleCard : public TCustomControl
{
public:
    // The card sits in the form's client area and keeps the form so Paint can take its font.
    TSampleCard(FXForm *Form) : TCustomControl(Form, Form->ClientArea()), FForm(Form) {}

protected:
    void Paint() override
    {
        const bool Dark = ThemeManager->DarkTheme();
        Canvas().Brush.Color = Dark ? ThemeManager->SystemColorSet->DarkBackGroundInterior()
                                    : ThemeManager->SystemColorSet->LightBackGroundInterior();
        // The border is the interior colour shifted by 20, in opposite directions for dark and
        // light.
        Canvas().Pen.Color = ShiftColor(Canvas().Brush.Color, Dark ? 20 : -20);
        Canvas().RoundRect(0, 0, width(), height(), 10, 10);
        Canvas().Brush.Color = ThemeManager->AccentColor();
        Canvas().Pen.Color = ThemeManager->AccentColor();
        Canvas().RoundRect(16, 16, 64, 64, 8, 8);
        // With a clear brush the text is drawn without a filled background over the card.
        Canvas().Brush.Style = TBrushStyle::bsClear;
        Canvas().Font = FForm->Font();
        Canvas().Font.SetHeight(-16);
        Canvas().Font.Style = fsBold;
        Canvas().TextOut(80, 16, Dark ? QStringLiteral("Dark theme") : QStringLiteral("Light theme"));
        Canvas().Font.Style = 0;
        Canvas().Font.SetHeight(-13);
        TRect Text = Rect(80, 42, width() - 16, height() - 16);
        Canvas().DrawText(QStringLiteral("The window, its title bar and this tooltip follow the system's light or dark "
                                         "setting and its accent colour."),
                          Text, DT_WORDBREAK | DT_NOPREFIX);
    }

private:
    FXForm *FForm;
};

QImage Shoot(bool Dark)
{
    // The mode is forced before the form is built, so the form is made in that theme.
    ThemeManager->SetDarkThemeMode(Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
    FXForm Form;
    Form.SetAllowThemeChangeAnimation(false);
    Form.SetCaption(QStringLiteral("Pakvista \u2014 theme test"));
    Form.resize(520, 260);
    auto *Card = new TSampleCard(&Form);
    Card->SetBounds(20, 20, 480, 140);
    Card->SetHint(QStringLiteral("Open the install folder"));
    Form.show();
    // Twenty rounds of events let the form show and paint before it is grabbed.
    for (int I = 0; I < 20; ++I)
        QApplication::processEvents();

    QImage Shot = Form.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The tooltip the card shows, where the mouse would have put it.
    std::unique_ptr<THintWindow> Tip(Application->HintWindowClass()(nullptr));
    // The hint is measured for at most 400 pixels of width, and the tip is sized to fit it.
    const TRect Size = Tip->CalcHintRect(400, Card->Hint(), nullptr);
    Tip->Caption = Card->Hint();
    Tip->resize(Size.Width(), Size.Height());
    QPainter Painter(&Shot);
    // The grab includes the title bar, so the title bar's height is added to place the tip 150
    // pixels into the client area.
    Painter.drawImage(QPoint(150, Form.TitleBarHeightInForce() + 150), Tip->Render());
    return Shot;
}

} // namespace

void ThemeGallery(const QString &Folder)
{
    SaveShot(Shoot(false), Folder, QStringLiteral("theme-light.png"));
    SaveShot(Shoot(true), Folder, QStringLiteral("theme-dark.png"));
}
